// Renders the program's icon into the PNG sizes of the hicolor icon theme:
// render_icon SVG OUTPUT_FOLDER NAME SIZE... writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: render_icon SVG OUTPUT_FOLDER NAME SIZE...\n");
    return 2;
  }
  // No application object: the icon has no text, and the build may run without a screen.
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: %s is not a valid picture\n", argv[1]);
    return 1;
  }
  const QDir output(QString::fromLocal8Bit(argv[2]));
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size <= 0) {
      std::fprintf(stderr, "render_icon: %s is not a size\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString path = output.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (!output.mkpath(folder) || !image.save(path)) {
      std::fprintf(stderr, "render_icon: can't write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
