#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/app_context.h"
#include "gui/editors/record_editor_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

#include "core/enemies/enemy_form.h"

namespace tobrel::gui {

class SpriteListBox;

// Opens the enemy editor as a modal window over `parent` and returns when it ends.
void RunEnemyEditor(AppContext& context, QWidget* parent);

// The window in which the user views and edits one enemy at a time: the enemy choice
// floats above four tabs of fields ("Stats", "Actions", "Gfx / Sound", "More"). The fields are
// filled from the core's enemy form and read back into it on Apply Changes.
class EnemyEditor final : public RecordEditorWindow {
  Q_OBJECT

 public:
  EnemyEditor(AppContext& context, QWidget* parent);

  // The controls, for tests and the benchmark.
  QComboBox* EnemyChoice() const { return m_enemyChoice; }
  QGroupBox* Page(int tab) const { return m_pages[static_cast<std::size_t>(tab)]; }
  QComboBox* ActionBox(int slot) const { return m_actionBoxes[static_cast<std::size_t>(slot)]; }
  QComboBox* ArgumentBox(int slot) const {
    return m_argumentBoxes[static_cast<std::size_t>(slot)];
  }
  SpriteListBox* OutsidePictureBox() const { return m_outsidePicture; }
  // Under the outside picture list, and in its context menu.
  QPushButton* SavePictureButton() const { return m_savePicture; }
  QPushButton* ReplacePictureButton() const { return m_replacePicture; }
  QMenu* PictureMenu() const { return m_pictureMenu; }
  // The edit field, check box or choice box next to the label `labelText` (as
  // "HP:", "Item:", "'The' flag"), or nullptr.
  QWidget* Field(const QString& labelText) const;

  // Fills every field from the enemy at list `position`.
  void ShowEnemy(int position) { ShowRecord(position); }
  // The fields as the core's form.
  EnemyForm ReadForm() const;

 protected:
  void OnTabChanged(int tab) override;

 private:
  void CreateWidgets();
  void ConnectWidgets();
  void FillChoices();
  // Slots 0 to 3 and kFinalArgumentSlot.
  void FillArgumentBox(int slot, const ArgumentChoice& choice,
                       std::optional<std::uint32_t> stored = std::nullopt);
  // `record` holds the stored values behind the form; nullptr when none is shown.
  void ShowForm(const EnemyForm& form, const EnemyRecord* record);
  void OnActionChanged(int slot, int action);
  // The picture of the overworld sprite the outside picture list shows: written as the
  // PNG file to edit, or replaced in the ROM from one.
  void OnSavePicture();
  void OnReplacePicture();
  void RepaintPictures();
  void ShowAfterReplay(int index) override;

  QStringList RecordChoiceTexts() const override;
  void ShowRecord(int position) override;
  int ApplyRecord(int position) override;
  std::vector<int> FindRecords(const std::string& searchText) const override;
  int ChangeRecordOrder(ListOrder order, int shownPosition) override;
  QMenu* ViewMenu() const override;
  std::array<ViewMenuEntry, 3> ViewMenuEntries(ListOrder order) const override;
  bool DumpRecords(const std::string& path) override;
  int& RememberedPosition() override;
  bool ShowsUnappliedEdits(int position) const override;
  int IndexAt(int position) const override;
  QString RecordNameAt(int position) const override;
  int PositionOf(int index) const override;
  void RefillNameLists() override { FillChoices(); }
  std::vector<CsvTable> CsvTables() const override { return {CsvTable::Enemies}; }
  SearchKind FindKind() const override { return SearchKind::EnemyNames; }
  QString FindNextQuestion() const override { return tr("Find Next?"); }

  QLineEdit* AddEdit(QWidget* parent, const QString& label, QRect labelRect, QRect editRect);
  QComboBox* AddChoice(QWidget* parent, const QString& label, QRect labelRect, QPoint at,
                       int width, int dropHeight);

  QComboBox* m_enemyChoice = nullptr;
  std::array<QGroupBox*, 4> m_pages{};
  std::array<QComboBox*, 4> m_actionBoxes{};
  std::array<QComboBox*, 4> m_argumentBoxes{};
  std::array<ArgumentKind, 4> m_argumentKinds{};
  SpriteListBox* m_outsidePicture = nullptr;
  QPushButton* m_savePicture = nullptr;
  QPushButton* m_replacePicture = nullptr;
  QMenu* m_pictureMenu = nullptr;

  QLineEdit* m_name = nullptr;
  QLineEdit* m_hp = nullptr;
  QLineEdit* m_pp = nullptr;
  QLineEdit* m_experience = nullptr;
  QLineEdit* m_money = nullptr;
  QLineEdit* m_speed = nullptr;
  QLineEdit* m_offense = nullptr;
  QLineEdit* m_defense = nullptr;
  QLineEdit* m_status = nullptr;
  QLineEdit* m_level = nullptr;
  QLineEdit* m_guts = nullptr;
  QLineEdit* m_iq = nullptr;
  QLineEdit* m_luck = nullptr;
  QCheckBox* m_theFlag = nullptr;
  QComboBox* m_item = nullptr;
  QComboBox* m_itemFrequency = nullptr;
  QLineEdit* m_missRate = nullptr;
  QComboBox* m_type = nullptr;

  QComboBox* m_actionOrder = nullptr;
  QComboBox* m_finalAction = nullptr;
  QLineEdit* m_startText = nullptr;
  QLineEdit* m_deathText = nullptr;
  QLineEdit* m_maxCall = nullptr;
  QComboBox* m_finalArgument = nullptr;
  ArgumentKind m_finalArgumentKind = ArgumentKind::ArgNone;

  QLineEdit* m_movement = nullptr;
  QLineEdit* m_battleSprite = nullptr;
  QLineEdit* m_palette = nullptr;
  QComboBox* m_deathSound = nullptr;
  QComboBox* m_music = nullptr;

  QComboBox* m_gender = nullptr;
  QLineEdit* m_runFlag = nullptr;
  std::array<QComboBox*, 5> m_vulnerabilities{};  // fire, freeze, flash, paralysis, hypnosis
  QLineEdit* m_row = nullptr;
  QLineEdit* m_mirrorSuccess = nullptr;

  std::vector<std::pair<QString, QWidget*>> m_labelledFields;
};

}  // namespace tobrel::gui
