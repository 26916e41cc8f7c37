#pragma once

#include <QLabel>
#include <QString>

namespace tobrel::gui {

// A one-line label for texts of any length (the status line): it shows the whole text
// while it fits, elides it in the middle only when it doesn't, and always has the whole
// text as its tooltip. It never asks its window for more room than it has.
class ElidedLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  const QString& FullText() const { return m_fullText; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowFittingText();

  QString m_fullText;
};

}  // namespace tobrel::gui
