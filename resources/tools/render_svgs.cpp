// Renders the SVG sources of the program's pictures into the PNG files the program
// loads: render_svgs <svg folder> <output folder>. Each picture is drawn at its own
// width and height, on a transparent background.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_svgs <svg folder> <output folder>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);  // text in the pictures needs the font database
  QDir source(QString::fromLocal8Bit(argv[1]));
  QDir target(QString::fromLocal8Bit(argv[2]));
  int failures = 0;
  for (const QString& name : source.entryList({"*.svg"}, QDir::Files, QDir::Name)) {
    QSvgRenderer renderer(source.filePath(name));
    if (!renderer.isValid()) {
      std::fprintf(stderr, "render_svgs: %s is not a valid picture\n", qPrintable(name));
      ++failures;
      continue;
    }
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // icon_07.svg -> icons/7.png, bitmap_099.svg -> bitmaps/99.png
    QString base = name.chopped(4);
    QString folder = base.startsWith("icon_") ? "icons" : "bitmaps";
    int number = base.section('_', 1).toInt();
    target.mkpath(folder);
    QString out = target.filePath(QString("%1/%2.png").arg(folder).arg(number));
    if (!image.save(out)) {
      std::fprintf(stderr, "render_svgs: can't write %s\n", qPrintable(out));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
