/*
 * Builds a fixed-size modal box with a version line above paragraphs of credits, and closes it on
 * a left click, a close request, Escape or Enter. Each of these ways ends in done(5), so the
 * caller gets the same result however the box was closed.
 */
#include "gui/about_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "gui/app_fonts.h"
#include "gui/screen_layout.h"
#include "core/version.h"

namespace tobrel::gui {
namespace {

struct Paragraph {
  int x, y, width, height;  // dialog units
  const char* text;
};

// Text only; the constructor makes one label for each entry, so a new paragraph needs just a
// rectangle here.
constexpr Paragraph kParagraphs[] = {
    {10, 30, 290, 40,
     "Tobrel was programmed by Orla Nibble (orla@tobrel.invalid) and Tam Hexley "
     "(tam@tobrel.invalid). Thank you for using it! Tell us what you think by e-mail, and "
     "look for news at https://tobrel.invalid/."},
    {10, 65, 290, 50,
     "Orla Nibble would like to thank: \n   the number $FF, cold pizza at 3 a.m., every "
     "cartridge that survived the attic, and the cat who walked across the keyboard and "
     "found two bugs."},
    {10, 100, 290, 50,
     "Tam Hexley would like to thank: \n   the friendly hackers of the message boards, the "
     "web sites that kept the tables, the makers of our compiler, the band on endless "
     "repeat, the neighbour who lent a voice for the jingle, and the makers of the console "
     "emulator and of the paint program we used."},
    {10, 145, 290, 50,
     "See Help files for more stuff like this that nobody actually reads but we put in here "
     "anyway"},
};

}  // namespace

AboutBox::AboutBox(const AppFonts& fonts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(tr("About"));
  setModal(true);
  QFont dialogFont = DialogFont(8);
  setFont(dialogFont);

  for (const Paragraph& paragraph : kParagraphs) {
    auto* label = new QLabel(tr(paragraph.text), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The units are converted with the same font the labels inherit from the dialog, so rectangles
    // and text scale together.
    label->setGeometry(DialogUnitsToPixels(dialogFont, paragraph.x, paragraph.y, paragraph.width,
                                           paragraph.height));
  }
  m_version = new QLabel(tr("Tobrel, version %1").arg(QString::fromLatin1(kVersion)), this);
  // Set on the label itself, which overrides the dialog's small font.
  m_version->setFont(fonts.large);
  m_version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Pixels, unlike the paragraphs' dialog units.
  m_version->setGeometry(0, 0, 400, 50);

  setFixedSize(500, 300);
  // Half of the fixed 500 by 300 size; change the two together.
  move(CentredTopLeft(250, 150));
}

void AboutBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    done(5);
    return;
  }
  QDialog::mousePressEvent(event);
}

void AboutBox::closeEvent(QCloseEvent* event) {
  event->accept();
  // QDialog's own handler isn't called, as it would reject the dialog with result 0.
  done(5);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Handled before QDialog sees it, since its default for Escape is also to reject.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      done(5);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace tobrel::gui
