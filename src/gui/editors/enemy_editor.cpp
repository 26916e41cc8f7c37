/*
 * Shows one enemy record at a time on four pages of fields, hands edited values back to the shared
 * workspace, and saves or replaces the picture chosen for the enemy. A record travels through
 * ShowEnemy into an EnemyForm, which ShowForm spreads over the controls; ReadForm gathers the
 * controls into a form again for ApplyRecord and for the check for unapplied edits. The argument
 * lists depend on the action beside them, so the kind each one currently holds is kept with it,
 * and a row number has meaning only together with that kind. Enemies are addressed by their
 * position in the current list order, while their index identifies them when that order changes.
 * The controls must exist and the fixed lists must be filled before the first record is shown.
 */
#include "gui/editors/enemy_editor.h"

#include "gui/status_notes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "core/enemies/enemy_dump.h"
#include "core/enemies/enemy_find.h"
#include "core/enemies/enemy_list_order.h"
#include "core/files/shown_path.h"
#include "core/gfx/sprite_picture.h"
#include "core/items/item_table.h"
#include "core/session/edit_steps.h"
#include "core/session/picture_replacement.h"
#include "core/session/workspace.h"
#include "core/text/field_text.h"
#include "core/text/name_tables.h"
#include "gui/editors/field_labels.h"
#include "gui/editors/search_dialog.h"
#include "gui/editors/stored_value_notes.h"
#include "gui/output_names.h"
#include "gui/widgets/form_widgets.h"
#include "gui/widgets/sprite_list_delegate.h"
#include "png/png_file.h"

namespace tobrel::gui {
namespace {

// The editor's names of its fields, shared with the table window's headers.
QString EnemyLabel(std::string_view key) { return FieldLabel(CsvTable::Enemies, key); }
// Gives the text drawn beside a field, which is also the key the field is registered under in
// m_labelledFields. EnemyLabel serves the check box, which carries its own caption, and the notes
// about stored values.
QString EnemyLabelText(std::string_view key) { return FieldLabelText(CsvTable::Enemies, key); }

// The label is placed by pixels in its parent's coordinates, and the parent owns it.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect rect) {
  auto* label = new QLabel(text, parent);
  // A font wider than the one the layout was made for must not cut the text; the
  // label then reaches under its neighbour rather than over it.
  rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
  // The given width is a minimum: in a 90 pixel rectangle a text that needs 120 gets 120, and one
  // that needs 60 keeps the 90.
  label->setGeometry(rect);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->lower();
  return label;
}

// Clearing first makes a second call replace the entries instead of appending to them. ReadForm
// passes on row numbers rather than texts, so the order of the texts matters.
void FillTexts(QComboBox* box, const QStringList& texts) {
  box->clear();
  box->addItems(texts);
}

template <typename Container>
QStringList Texts(const Container& texts) {
  QStringList list;
  for (std::string_view text : texts) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    list << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  return list;
}

// Game texts (names, and lists made of names) as the fields show them.
template <typename Container>
QStringList GameTexts(const Container& texts) {
  QStringList list;
  for (const std::string& text : texts) list << FromUtf8(GameTextToUtf8(text));
  return list;
}

// The table's length is deduced from its type, so the list gets one row per table entry, with no
// count to keep in step.
template <std::size_t N>
void FillNames(QComboBox* box, const std::array<std::string_view, N>& names) {
  FillTexts(box, Texts(names));
}

}  // namespace

// Blocks until the editor ends, because exec runs the dialog's own event loop. The editor lives on
// the stack, so what must outlast it, such as the remembered position, belongs in the context.
void RunEnemyEditor(AppContext& context, QWidget* parent) {
  EnemyEditor editor(context, parent);
  editor.exec();
}

// The order of the calls matters: connecting needs the controls, and a row can be selected only in
// a list that has been filled. The start with a record comes last and from this constructor, since
// a virtual call made during the base constructor would not reach this class's overrides.
EnemyEditor::EnemyEditor(AppContext& context, QWidget* parent)
    : RecordEditorWindow(context, EnemyEditorFrame(), parent) {
  CreateWidgets();
  ConnectWidgets();
  FillChoices();
  StartWithRecordChoice(m_enemyChoice);
}

// Creates a field and its label on the same parent and registers the pair, so that Field can find
// the control by the label's text. The rectangles are relative to that parent.
QLineEdit* EnemyEditor::AddEdit(QWidget* parent, const QString& label, QRect labelRect,
                                QRect editRect) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(editRect);
  MakeLabel(parent, label, labelRect);
  m_labelledFields.emplace_back(label, edit);
  return edit;
}

// Does for a list what AddEdit does for a text field. The box starts empty: FillChoices fills the
// fixed lists, FillArgumentBox those that depend on an action.
QComboBox* EnemyEditor::AddChoice(QWidget* parent, const QString& label, QRect labelRect,
                                  QPoint at, int width, int dropHeight) {
  QComboBox* box = MakeChoice(parent, at, width, dropHeight);
  MakeLabel(parent, label, labelRect);
  m_labelledFields.emplace_back(label, box);
  return box;
}

// The four pages are group boxes with the same rectangle inside the tab control, and only page 0
// starts visible. Controls created on the client area instead of a page do not follow a page's
// visibility, so OnTabChanged has to show and hide them. Qt's parent and child ownership deletes
// the controls with the window.
void EnemyEditor::CreateWidgets() {
  QWidget* client = Client();
  QTabWidget* tab = Tab();

  // A child of the client area, so one box serves all four pages; each page only draws its own
  // "Enemy:" label for it.
  m_enemyChoice = MakeChoice(client, {104, 89}, 250, 150);

  // Page 0: stats.
  QGroupBox* stats = m_pages[0] = new QGroupBox(tr("Enemy Stats:"), tab);
  stats->setGeometry(5, 32, 605, 370);
  MakeLabel(stats, tr("Enemy:"), {5, 19, 90, 19});
  m_name = AddEdit(stats, EnemyLabelText("name"), {5, 46, 90, 19}, {100, 45, 200, 20});
  // Each row pairs a label with the address of the member that receives the new field, so the
  // order of the rows is the order down the page.
  const std::array<std::pair<QString, QLineEdit**>, 12> numbers = {{
      {EnemyLabelText("hp"), &m_hp},
      {EnemyLabelText("pp"), &m_pp},
      {EnemyLabelText("experience"), &m_experience},
      {EnemyLabelText("money"), &m_money},
      {EnemyLabelText("speed"), &m_speed},
      {EnemyLabelText("offense"), &m_offense},
      {EnemyLabelText("defense"), &m_defense},
      {EnemyLabelText("status"), &m_status},
      {EnemyLabelText("level"), &m_level},
      {EnemyLabelText("guts"), &m_guts},
      {EnemyLabelText("iq"), &m_iq},
      {EnemyLabelText("luck"), &m_luck},
  }};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Rows are 21 pixels apart: HP (i = 0) lands at 67 and luck (i = 11) at 67 + 231 = 298.
    const int y = 67 + 21 * static_cast<int>(i);
    *numbers[i].second = AddEdit(stats, numbers[i].first, {5, y, 90, 19}, {100, y, 100, 19});
  }
  m_theFlag = new QCheckBox(EnemyLabel("theFlag"), stats);
  m_theFlag->setGeometry(310, 45, std::max(75, m_theFlag->sizeHint().width()), 21);
  // The check box has no separate label, so it is registered under its own caption.
  m_labelledFields.emplace_back(m_theFlag->text(), m_theFlag);
  m_item = AddChoice(stats, EnemyLabelText("item"), {255, 130, 90, 19}, {349, 130}, 175, 150);
  m_itemFrequency =
      AddChoice(stats, EnemyLabelText("itemFrequency"), {255, 152, 90, 19}, {349, 152}, 175, 150);
  m_missRate = AddEdit(stats, EnemyLabelText("missRate"), {255, 180, 90, 19}, {350, 180, 100, 19});
  m_type = AddChoice(stats, EnemyLabelText("type"), {255, 200, 90, 19}, {349, 200}, 102, 90);

  // Page 1: actions. The action boxes belong to the window, not to the page.
  QGroupBox* actions = m_pages[1] = new QGroupBox(tr("Enemy Actions:"), tab);
  actions->setGeometry(5, 32, 605, 370);
  actions->hide();
  MakeLabel(actions, tr("Enemy:"), {10, 17, 90, 19});
  for (int slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    // Labels and arguments are placed relative to the page, the action boxes relative to the
    // client area. Slot 3 gives 45 + 69 = 114 here and 117 + 69 = 186 for its box. Both formulas
    // need the same step of 23, or the boxes drift away from their labels.
    const int y = 45 + 23 * slot;
    m_actionBoxes[s] = MakeChoice(client, {104, 117 + 23 * slot}, 195, 150);
    // Hiding the page does not hide this box, because it is not the page's child.
    m_actionBoxes[s]->hide();
    const QString actionLabel = EnemyLabelText("action" + std::to_string(slot + 1));
    MakeLabel(actions, actionLabel, {10, y, 70, 19});
    // Registered by hand, since AddChoice would give the box and its label the same parent.
    m_labelledFields.emplace_back(actionLabel, m_actionBoxes[s]);

    const QString argumentLabel = EnemyLabelText("argument" + std::to_string(slot + 1));
    m_argumentBoxes[s] = AddChoice(actions, argumentLabel, {305, y, 80, 19}, {385, y}, 195, 150);
    m_argumentBoxes[s]->setEditable(true);
    // Without NoInsert, a typed text could become a new row, and its row number would stand for no
    // argument of the current kind.
    m_argumentBoxes[s]->setInsertPolicy(QComboBox::NoInsert);
  }
  m_actionOrder = AddChoice(actions, EnemyLabelText("actionOrder"), {10, 157, 70, 19}, {99, 157}, 195, 150);
  m_finalAction =
      AddChoice(actions, EnemyLabelText("finalAction"), {10, 180, 70, 19}, {99, 180}, 195, 150);
  m_startText = AddEdit(actions, EnemyLabelText("startText"), {10, 204, 70, 19}, {100, 204, 100, 19});
  m_deathText = AddEdit(actions, EnemyLabelText("deathText"), {305, 204, 70, 19}, {390, 204, 100, 19});
  m_maxCall = AddEdit(actions, EnemyLabelText("maxCall"), {10, 225, 70, 19}, {100, 225, 100, 19});
  // The final action's argument, beside it as the slots' arguments are beside theirs.
  m_finalArgument =
      AddChoice(actions, EnemyLabelText("finalArgument"), {305, 180, 80, 19}, {385, 180}, 195, 150);
  m_finalArgument->setEditable(true);
  m_finalArgument->setInsertPolicy(QComboBox::NoInsert);

  // Page 2: graphics and sound. The outside picture box belongs to the window.
  QGroupBox* gfx = m_pages[2] = new QGroupBox(tr("Gfx / Sound:"), tab);
  gfx->setGeometry(5, 32, 605, 370);
  gfx->hide();
  MakeLabel(gfx, tr("Enemy:"), {5, 17, 90, 19});
  m_movement = AddEdit(gfx, EnemyLabelText("movement"), {5, 175, 90, 19}, {95, 175, 95, 19});
  m_battleSprite =
      AddEdit(gfx, EnemyLabelText("battleSprite"), {305, 50, 90, 19}, {400, 50, 100, 19});
  m_palette = AddEdit(gfx, EnemyLabelText("palette"), {305, 71, 90, 19}, {400, 71, 100, 19});
  m_deathSound = AddChoice(gfx, EnemyLabelText("deathSound"), {305, 91, 90, 19}, {399, 91}, 162, 90);
  m_music = AddChoice(gfx, EnemyLabelText("music"), {305, 113, 80, 19}, {399, 113}, 162, 90);
  m_outsidePicture =
      new SpriteListBox(m_context.workspace.rom, m_context.fonts.small, client);
  // The closed box is one picture high; box and opened list together take 350, which
  // leaves room for two whole pictures in the list.
  const int pictureBoxHeight = SpriteListDelegate::kItemHeight + 6;
  m_outsidePicture->setGeometry(99, 128, 100, pictureBoxHeight);
  // With an item height of 100, for instance, the closed box takes 106 and the list gets (350 -
  // 106) / 100 = 2 rows. The lower bound keeps one row visible should the items grow too tall for
  // the sum.
  m_outsidePicture->setMaxVisibleItems(
      std::max(1, (350 - pictureBoxHeight) / SpriteListDelegate::kItemHeight));
  m_outsidePicture->hide();
  MakeLabel(gfx, EnemyLabelText("outsidePicture"), {5, 50, 90, 19});
  // This box is created directly and not through AddChoice, so its label and its registration are
  // added here.
  m_labelledFields.emplace_back(EnemyLabelText("outsidePicture"), m_outsidePicture);
  // Under the picture column, below the movement line.
  m_savePicture = new QPushButton(tr("Save Picture As PNG\u2026"), gfx);
  m_replacePicture = new QPushButton(tr("Replace Picture From PNG\u2026"), gfx);
  // Both buttons take the width of the wider caption, and at least 190, so that longer
  // translations fit and the two stay aligned.
  const int buttonWidth = std::max({190, m_savePicture->sizeHint().width(),
                                    m_replacePicture->sizeHint().width()});
  m_savePicture->setGeometry(95, 205, buttonWidth, 25);
  m_replacePicture->setGeometry(95, 235, buttonWidth, 25);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of these.
  for (QPushButton* button : {m_savePicture, m_replacePicture}) button->setAutoDefault(false);
  // The menu offers the same two commands as the buttons and runs the same methods.
  m_pictureMenu = new QMenu(this);
  m_pictureMenu->addAction(tr("&Save Picture As PNG\u2026"), this, [this] { OnSavePicture(); });
  m_pictureMenu->addAction(tr("&Replace Picture From PNG\u2026"), this,
                           [this] { OnReplacePicture(); });
  MarkRomWriter(m_replacePicture);
  // Picks the Replace action by being the last one added. An action appended after it would be
  // marked in its place, so a new entry belongs above Replace or after this line.
  MarkRomWriter(m_pictureMenu->actions().back());
  // Under this policy Qt sends customContextMenuRequested instead of handling the click itself;
  // ConnectWidgets answers it by opening the picture menu.
  m_outsidePicture->setContextMenuPolicy(Qt::CustomContextMenu);

  // Page 3: the other fields of the game's entry.
  QGroupBox* more = m_pages[3] = new QGroupBox(tr("More:"), tab);
  more->setGeometry(5, 32, 605, 370);
  more->hide();
  MakeLabel(more, tr("Enemy:"), {5, 17, 90, 19});
  m_gender = AddChoice(more, EnemyLabelText("gender"), {5, 50, 120, 19}, {129, 50}, 130, 90);
  m_runFlag = AddEdit(more, EnemyLabelText("runFlag"), {5, 75, 120, 19}, {130, 75, 100, 19});
  m_row = AddEdit(more, EnemyLabelText("row"), {5, 96, 120, 19}, {130, 96, 100, 19});
  m_mirrorSuccess =
      AddEdit(more, EnemyLabelText("mirrorSuccess"), {5, 117, 120, 19}, {130, 117, 100, 19});
  // The order fixes what each place in m_vulnerabilities means. FillChoices, ShowForm and ReadForm
  // rely on it by number, so a change here has to be made in all of them.
  const std::array<std::string_view, 5> vulnerabilityKeys = {
      "fireVulnerability", "freezeVulnerability", "flashVulnerability", "paralysisVulnerability",
      "hypnosisVulnerability"};
  for (std::size_t v = 0; v < vulnerabilityKeys.size(); ++v) {
    const int y = 50 + 23 * static_cast<int>(v);
    m_vulnerabilities[v] =
        AddChoice(more, EnemyLabelText(vulnerabilityKeys[v]), {305, y, 90, 19}, {399, y}, 102, 90);
  }

  for (QComboBox* box : {m_enemyChoice, m_item, m_finalAction, m_music, m_finalArgument}) MakeLongList(box);
  for (std::size_t s = 0; s < 4; ++s) {
    MakeLongList(m_actionBoxes[s]);
    MakeLongList(m_argumentBoxes[s]);
  }

  // Reading order: the enemy choice; on the Stats page the name line, then the left
  // column and the right one; the action lines each with its argument; the picture
  // column, then the one beside it. The hidden pages' fields are passed over.
  SetTabOrder({m_enemyChoice, m_name, m_theFlag, m_hp, m_pp, m_experience, m_money, m_speed,
               m_offense, m_defense, m_status, m_level, m_guts, m_iq, m_luck, m_item, m_itemFrequency,
               m_missRate, m_type, m_actionBoxes[0], m_argumentBoxes[0], m_actionBoxes[1],
               m_argumentBoxes[1], m_actionBoxes[2], m_argumentBoxes[2], m_actionBoxes[3],
               m_argumentBoxes[3], m_actionOrder, m_finalAction, m_finalArgument, m_startText,
               m_deathText, m_maxCall, m_outsidePicture, m_movement, m_savePicture,
               m_replacePicture, m_battleSprite, m_palette, m_deathSound, m_music, m_gender,
               m_runFlag, m_row, m_mirrorSuccess, m_vulnerabilities[0], m_vulnerabilities[1],
               m_vulnerabilities[2], m_vulnerabilities[3], m_vulnerabilities[4]});

  CreateApplyButton();
  // The enemy choice and the button float above every page.
  m_enemyChoice->raise();
  ApplyButton()->raise();
}

// The action boxes are connected to activated, which Qt sends only when the user picks an entry
// and not when code selects one. ShowForm can therefore set the actions without OnActionChanged
// replacing the stored arguments it is about to show.
void EnemyEditor::ConnectWidgets() {
  for (int slot = 0; slot < 4; ++slot) {
    // The slot is captured by value, because the loop variable is gone by the time the signal
    // arrives.
    connect(m_actionBoxes[static_cast<std::size_t>(slot)], &QComboBox::activated, this,
            [this, slot](int action) { OnActionChanged(slot, action); });
  }
  // The final action shares the handler of the four slots and is told apart by its special slot
  // number.
  connect(m_finalAction, &QComboBox::activated, this,
          [this](int action) { OnActionChanged(kFinalArgumentSlot, action); });
  connect(m_savePicture, &QPushButton::clicked, this, [this] { OnSavePicture(); });
  connect(m_replacePicture, &QPushButton::clicked, this, [this] { OnReplacePicture(); });
  connect(m_outsidePicture, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // The position arrives in the box's own coordinates, while a popup is placed in screen
    // coordinates.
    m_pictureMenu->popup(m_outsidePicture->mapToGlobal(at));
  });
}

// Saves the picture selected in the box, even when that choice has not been applied to the enemy
// yet. What could prevent the saving is checked before a file name is asked for.
void EnemyEditor::OnSavePicture() {
  Workspace& workspace = m_context.workspace;
  const int number = m_outsidePicture->currentIndex();
  // The current index is -1 when nothing is selected, so there is no picture number to work with.
  if (!workspace.rom.loaded || number < 0) return;
  if (!CanWritePng()) {
    m_context.feedback.Warn(std::string(kNoPngWriter), "Warning");
    return;
  }
  // A sprite whose group or frame lies outside the image has no picture to save.
  if (!SpriteFrameTarget(workspace.rom, number, -1)) {
    m_context.feedback.Warn(NoPictureText(number), "Warning");
    return;
  }
  const QString path = m_context.fileDialogs.Save(
      this, FileDialogKind::Png, InLoadedRomFolder(workspace, SpritePictureFileName(number)));
  // An empty path means that no file was chosen, which ends the command without a message.
  if (path.isEmpty()) return;
  // encodeName turns the path into the bytes the file system expects, which need not be UTF-8.
  const std::string error = WritePngFile(QFile::encodeName(path).toStdString(),
                                         ExactSpritePicture(workspace.rom, number), GuardOutputs(workspace, {}));
  // The writer reports success by an empty error text.
  if (!error.empty()) {
    m_context.feedback.Warn(error, "Warning");
  } else {
    NoteWrittenFile(m_context, path);
  }
}

// Changes the picture at once, without waiting for Apply, and reads no field but the picture
// number. Values typed elsewhere in the window are neither applied nor lost by it.
void EnemyEditor::OnReplacePicture() {
  Workspace& workspace = m_context.workspace;
  const int number = m_outsidePicture->currentIndex();
  if (!workspace.rom.loaded || number < 0) return;
  if (!CanReadPng()) {
    m_context.feedback.Warn(std::string(kNoPngReader), "Warning");
    return;
  }
  const QString path = m_context.fileDialogs.Open(this, FileDialogKind::Png);
  if (path.isEmpty()) return;
  // Messages name the file as the user picked it, without its folder.
  const std::string shownName = ShownPath(QFileInfo(path).fileName().toStdString());
  // The encoded path opens the file, while the short name is passed along only for messages.
  const PngReading png = ReadPngFile(QFile::encodeName(path).toStdString(), shownName);
  // An unreadable file gets a leading phrase before its error; for the other failures the error
  // text is shown as it stands.
  if (png.status != PngReadStatus::Read) {
    m_context.feedback.Warn(png.status == PngReadStatus::Unreadable
                                ? "Could not read the picture " + png.error
                                : png.error,
                            "Warning");
    return;
  }
  const PictureReplaceResult result =
      ReplaceSpritePicture(workspace, number, png.picture, shownName, m_context.feedback);
  // Refused and Failed return before the status note. Unchanged shares the note with Replaced but
  // skips the repaint and the Edit menu, as there is nothing new to draw or to undo.
  switch (result.outcome) {
    case PictureReplaceOutcome::Refused:
      m_context.feedback.Warn(result.message, "Warning");
      return;
    case PictureReplaceOutcome::Failed:
      return;
    case PictureReplaceOutcome::Replaced:
      RepaintPictures();
      RefreshEditMenu();
      break;
    case PictureReplaceOutcome::Unchanged:
      break;
  }
  // The callback may be unset, and calling an empty std::function throws.
  if (m_context.showStatusNote) m_context.showStatusNote(FromUtf8(result.message));
}

// The picture number stays the same when its pixels change, so no selection change would trigger
// the drawing; it has to be requested.
void EnemyEditor::RepaintPictures() {
  // The items are decoded from the ROM whenever they are painted.
  m_outsidePicture->update();
  // The opened list is a view of its own with its own viewport, which updating the closed box does
  // not reach.
  m_outsidePicture->view()->viewport()->update();
}

// The base class shows the record again first. The repaint is still needed, because the enemy may
// have the same picture number as before while the ROM holds other pixels for it.
void EnemyEditor::ShowAfterReplay(int index) {
  RecordEditorWindow::ShowAfterReplay(index);
  // Undo may have taken back a picture.
  RepaintPictures();
}

// Compares the whole label text exactly. Should two fields share a label, the one created first is
// found; an unknown label gives nullptr.
QWidget* EnemyEditor::Field(const QString& labelText) const {
  for (const auto& [label, field] : m_labelledFields) {
    if (label == labelText) return field;
  }
  return nullptr;
}

// Shows the page whose number equals the tab and hides the others. The action boxes and the
// picture box are children of the client area, so they are hidden before the pages switch and
// shown again only on pages 1 and 2.
void EnemyEditor::OnTabChanged(int tab) {
  if (tab != 1) {
    for (QComboBox* box : m_actionBoxes) box->hide();
  }
  m_outsidePicture->hide();
  for (int page = 0; page < static_cast<int>(m_pages.size()); ++page) {
    m_pages[static_cast<std::size_t>(page)]->setVisible(page == tab);
  }
  if (tab == 1) {
    for (QComboBox* box : m_actionBoxes) box->show();
  }
  if (tab == 2) m_outsidePicture->show();
  // Painted again over the newly shown page.
  m_enemyChoice->hide();
  m_enemyChoice->show();
  ApplyButton()->hide();
  ApplyButton()->show();
}

// Fills the lists that do not depend on the shown enemy. The argument lists are left out, because
// their entries follow from the chosen action.
void EnemyEditor::FillChoices() {
  const Workspace& workspace = m_context.workspace;
  FillTexts(m_itemFrequency, Texts(kItemFrequencyTexts));
  FillTexts(m_deathSound, Texts(kDeathSoundTexts));
  FillTexts(m_type, Texts(kEnemyTypeTexts));
  FillNames(m_music, MusicNames);
  FillTexts(m_item, GameTexts(ItemChoiceTexts(workspace.items)));
  for (QComboBox* box : m_actionBoxes) FillNames(box, ActionNames);
  FillNames(m_finalAction, ActionNames);
  FillTexts(m_actionOrder, Texts(kActionOrderTexts));
  FillTexts(m_gender, Texts(kGenderTexts));
  for (std::size_t v = 0; v < m_vulnerabilities.size(); ++v) {
    // Places 0 to 2 are fire, freeze and flash and take the element texts; 3 and 4 are paralysis
    // and hypnosis and take the ailment texts.
    FillTexts(m_vulnerabilities[v],
              v < 3 ? Texts(kElementVulnerabilityTexts) : Texts(kAilmentVulnerabilityTexts));
  }
}

QStringList EnemyEditor::RecordChoiceTexts() const {
  return GameTexts(EnemyChoiceTexts(m_context.workspace.enemies));
}

// A position outside 0 to kEnemyCount - 1 yields a null record, so the table is not read out of
// bounds and ShowForm goes without stored values.
void EnemyEditor::ShowRecord(int position) {
  const Workspace& workspace = m_context.workspace;
  const EnemyRecord* record =
      position >= 0 && position < kEnemyCount ? &workspace.enemies[static_cast<std::size_t>(position)] : nullptr;
  ShowForm(tobrel::ShowEnemy(workspace.enemies, workspace.items, position), record);
}

// The form supplies the texts and the rows to select; the record, which may be null, supplies the
// raw numbers for the lists. A new field has to be added here and in ReadForm alike, since
// ShowsUnappliedEdits compares the outcome of the two.
void EnemyEditor::ShowForm(const EnemyForm& form, const EnemyRecord* record) {
  // A stored value that a list has no entry for is shown as itself.
  auto stored = [record](auto member) -> std::optional<std::uint32_t> {
    // Without a record there is no number to fall back on, and the lists get only the row from the
    // form.
    if (record == nullptr) return std::nullopt;
    return static_cast<std::uint32_t>(member(*record));
  };
  ShowFieldText(m_name, form.name);
  m_hp->setText(FromUtf8(form.hp));
  m_pp->setText(FromUtf8(form.pp));
  m_experience->setText(FromUtf8(form.experience));
  m_money->setText(FromUtf8(form.money));
  m_speed->setText(FromUtf8(form.speed));
  m_palette->setText(FromUtf8(form.palette));
  m_offense->setText(FromUtf8(form.offense));
  m_defense->setText(FromUtf8(form.defense));
  // A drop past the last item (the bytes 254 and 255) has no entry in the list.
  ShowChoice(m_item, form.item, stored([](const EnemyRecord& r) { return r.item; }));
  ShowChoice(m_itemFrequency, form.itemFrequency, stored([](const EnemyRecord& r) { return r.itemFrequency; }));
  m_status->setText(FromUtf8(form.status));
  m_level->setText(FromUtf8(form.level));
  m_guts->setText(FromUtf8(form.guts));
  m_iq->setText(FromUtf8(form.iq));
  m_luck->setText(FromUtf8(form.luck));
  m_battleSprite->setText(FromUtf8(form.battleSprite));
  ShowChoice(m_outsidePicture, form.outsidePicture,
             stored([](const EnemyRecord& r) { return r.outsidePicture; }));
  m_theFlag->setChecked(form.theFlag);
  m_movement->setText(FromUtf8(form.movement));
  m_missRate->setText(FromUtf8(form.missRate));
  ShowChoice(m_deathSound, form.deathSound, stored([](const EnemyRecord& r) { return r.deathSound; }));
  ShowChoice(m_type, form.type, stored([](const EnemyRecord& r) { return r.type; }));
  ShowChoice(m_music, form.music, stored([](const EnemyRecord& r) { return r.music; }));
  for (int slot = 0; slot < 4; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    ShowChoice(m_actionBoxes[s], form.actions[s], stored([s](const EnemyRecord& r) { return r.actions[s]; }));
    // An enemy list has an entry for every argument but one past the last enemy; an
    // item list's missing 0 means no item.
    const bool enemyList = form.arguments[s].kind == ArgumentKind::ArgEnemy;
    // The list is refilled for each record, because the same slot may take an enemy for one record
    // and an item for the next.
    FillArgumentBox(slot, form.arguments[s],
                    enemyList ? stored([s](const EnemyRecord& r) { return r.arguments[s]; }) : std::nullopt);
  }
  ShowChoice(m_finalAction, form.finalAction, stored([](const EnemyRecord& r) { return r.finalAction; }));
  FillArgumentBox(kFinalArgumentSlot, form.finalArgument,
                  form.finalArgument.kind == ArgumentKind::ArgEnemy
                      ? stored([](const EnemyRecord& r) { return r.finalArgument; })
                      : std::nullopt);
  ShowChoice(m_gender, form.gender, stored([](const EnemyRecord& r) { return r.gender; }));
  m_runFlag->setText(FromUtf8(form.runFlag));
  const std::array<int, 5> vulnerabilities = {form.fireVulnerability, form.freezeVulnerability,
                                              form.flashVulnerability, form.paralysisVulnerability,
                                              form.hypnosisVulnerability};
  // Runs in the same order as the rows above, so that one v picks a row and the byte it came from.
  // If the two orders differed, a value missing from its list would be shown with another field's
  // byte.
  const std::array<std::uint8_t EnemyRecord::*, 5> vulnerabilityBytes = {
      &EnemyRecord::fireVulnerability, &EnemyRecord::freezeVulnerability,
      &EnemyRecord::flashVulnerability, &EnemyRecord::paralysisVulnerability,
      &EnemyRecord::hypnosisVulnerability};
  for (std::size_t v = 0; v < m_vulnerabilities.size(); ++v) {
    const auto member = vulnerabilityBytes[v];
    ShowChoice(m_vulnerabilities[v], vulnerabilities[v],
               stored([member](const EnemyRecord& r) { return r.*member; }));
  }
  m_row->setText(FromUtf8(form.row));
  m_mirrorSuccess->setText(FromUtf8(form.mirrorSuccess));
  ShowChoice(m_actionOrder, form.actionOrder, stored([](const EnemyRecord& r) { return r.actionOrder; }));
  m_maxCall->setText(FromUtf8(form.maxCall));
  m_startText->setText(FromUtf8(form.startText));
  m_deathText->setText(FromUtf8(form.deathText));
}

// Refills one argument list for the given kind and then selects the entry. Slots 0 to 3 use the
// arrays; kFinalArgumentSlot uses the separate final members.
void EnemyEditor::FillArgumentBox(int slot, const ArgumentChoice& choice,
                                  std::optional<std::uint32_t> stored) {
  const auto s = static_cast<std::size_t>(slot);
  const bool final = slot == kFinalArgumentSlot;
  // Only the chosen branch is evaluated, so the final slot's number is not used as an array index.
  QComboBox* box = final ? m_finalArgument : m_argumentBoxes[s];
  (final ? m_finalArgumentKind : m_argumentKinds[s]) = choice.kind;
  // Clearing also drops the selection, which is why the choice is made last, after the new entries
  // are in.
  box->clear();
  box->addItems(GameTexts(ArgumentChoiceTexts(m_context.workspace.enemies, m_context.workspace.items, choice.kind)));
  ShowChoice(box, choice.selection, stored);
}

// Collects the fields of all four pages, hidden ones included, exactly as they stand: texts are
// not checked or converted to numbers here, and a list with nothing selected gives -1.
EnemyForm EnemyEditor::ReadForm() const {
  EnemyForm form;
  form.name = ToUtf8(m_name->text());
  form.hp = ToUtf8(m_hp->text());
  form.pp = ToUtf8(m_pp->text());
  form.experience = ToUtf8(m_experience->text());
  form.money = ToUtf8(m_money->text());
  form.speed = ToUtf8(m_speed->text());
  form.offense = ToUtf8(m_offense->text());
  form.defense = ToUtf8(m_defense->text());
  form.status = ToUtf8(m_status->text());
  form.level = ToUtf8(m_level->text());
  form.guts = ToUtf8(m_guts->text());
  form.iq = ToUtf8(m_iq->text());
  form.luck = ToUtf8(m_luck->text());
  form.theFlag = m_theFlag->isChecked();
  form.item = m_item->currentIndex();
  form.itemFrequency = m_itemFrequency->currentIndex();
  form.missRate = ToUtf8(m_missRate->text());
  form.type = m_type->currentIndex();
  for (std::size_t s = 0; s < 4; ++s) {
    form.actions[s] = m_actionBoxes[s]->currentIndex();
    // The kind goes with the row, because row 3 of an enemy list and row 3 of an item list mean
    // different things.
    form.arguments[s] = {m_argumentKinds[s], m_argumentBoxes[s]->currentIndex()};
  }
  form.actionOrder = m_actionOrder->currentIndex();
  form.finalAction = m_finalAction->currentIndex();
  form.finalArgument = {m_finalArgumentKind, m_finalArgument->currentIndex()};
  form.gender = m_gender->currentIndex();
  form.runFlag = ToUtf8(m_runFlag->text());
  // The numbered places follow the order of vulnerabilityKeys in CreateWidgets.
  form.fireVulnerability = m_vulnerabilities[0]->currentIndex();
  form.freezeVulnerability = m_vulnerabilities[1]->currentIndex();
  form.flashVulnerability = m_vulnerabilities[2]->currentIndex();
  form.paralysisVulnerability = m_vulnerabilities[3]->currentIndex();
  form.hypnosisVulnerability = m_vulnerabilities[4]->currentIndex();
  form.row = ToUtf8(m_row->text());
  form.mirrorSuccess = ToUtf8(m_mirrorSuccess->text());
  form.startText = ToUtf8(m_startText->text());
  form.deathText = ToUtf8(m_deathText->text());
  form.maxCall = ToUtf8(m_maxCall->text());
  form.movement = ToUtf8(m_movement->text());
  form.battleSprite = ToUtf8(m_battleSprite->text());
  form.palette = ToUtf8(m_palette->text());
  form.deathSound = m_deathSound->currentIndex();
  form.music = m_music->currentIndex();
  form.outsidePicture = m_outsidePicture->currentIndex();
  return form;
}

// Applies the whole form to the enemy at the position and returns the position to show afterwards,
// which may differ from the one passed in. A negative result is handed on without any notes.
int EnemyEditor::ApplyRecord(int position) {
  Workspace& workspace = m_context.workspace;
  const EnemyForm form = ReadForm();
  // Taken before the Apply, which may move enemies in the lists the choices name.
  const std::vector<std::string> typed = EnemyFormFields(workspace.enemies, workspace.items, form);
  const int shown = ApplyEnemyEdit(workspace, position, form, m_context.feedback);
  if (shown >= 0) {
    std::vector<LabelledNote> notes;
    // Sets the texts taken before the Apply against those of the record as it is now, at its new
    // position, so that a value stored differently from what was typed can be noted.
    AddStoredValueNotes(notes, EnemyFieldSpecs(), typed,
                        ShownEnemyFields(workspace.enemies, workspace.items, shown), EnemyLabel);
    ShowStoredValueNotes(m_context, notes);
  }
  return shown;
}

// Offers the arguments that fit the newly picked action. Only the list and its kind change; the
// table keeps its old values until Apply.
void EnemyEditor::OnActionChanged(int slot, int action) {
  // Converted to an unsigned number, -1 would become 4294967295 and be looked up as an action.
  if (action < 0) return;
  FillArgumentBox(slot, ArgumentChoiceForAction(m_context.workspace.enemies, m_context.workspace.items, m_enemyChoice->currentIndex(),
                                                slot, static_cast<std::uint32_t>(action)));
}

// Searches the table and not the fields, so a name typed but not applied is not what gets
// compared. The results are list positions, not enemy indexes.
std::vector<int> EnemyEditor::FindRecords(const std::string& searchText) const {
  return FindEnemies(m_context.workspace.enemies, searchText);
}

// Works on the workspace's own table and its recorded order. A position kept from before the call
// may name another enemy afterwards; the index is what still identifies one.
int EnemyEditor::ChangeRecordOrder(ListOrder order, int shownPosition) {
  Workspace& workspace = m_context.workspace;
  return ChangeEnemyListOrder(workspace.enemies, workspace.enemyListOrder, order, shownPosition, m_context.feedback);
}

QMenu* EnemyEditor::ViewMenu() const { return m_context.editorMenus->EnemyViewMenu(); }

std::array<ViewMenuEntry, 3> EnemyEditor::ViewMenuEntries(ListOrder order) const {
  return EnemyViewMenuEntries(order);
}

// Writes from the table, so unapplied field values are not in the dump. The sections are left at
// their defaults.
bool EnemyEditor::DumpRecords(const std::string& path) {
  return DumpEnemies(m_context.workspace.enemies, path, EnemyDumpSections{}, GuardOutputs(m_context.workspace, {}),
                     m_context.feedback);
}

// Turns a place in the list into the enemy's own number. If sorting puts the enemy with index 57
// first, IndexAt(0) gives 57 and PositionOf(57) gives 0. Outside the list the answer is -1, as for
// an editor that shows no record.
int EnemyEditor::IndexAt(int position) const {
  if (position < 0 || position >= kEnemyCount) return -1;
  return m_context.workspace.enemies[static_cast<std::size_t>(position)].index;
}

// Gives the name held in the table, not the one being typed, and an empty text outside the list.
QString EnemyEditor::RecordNameAt(int position) const {
  if (position < 0 || position >= kEnemyCount) return {};
  return FromUtf8(GameTextToUtf8(m_context.workspace.enemies[static_cast<std::size_t>(position)].name));
}

// The way back from IndexAt, for finding an enemy again once the list may have been reordered.
int EnemyEditor::PositionOf(int index) const { return FindEnemyPosition(m_context.workspace.enemies, index); }

// There is no flag for edits: the fields are read and compared with what the table would show now.
// HP changed from 30 to 35 and typed back to 30 therefore counts as unedited.
bool EnemyEditor::ShowsUnappliedEdits(int position) const {
  return ReadForm() != tobrel::ShowEnemy(m_context.workspace.enemies, m_context.workspace.items, position);
}

// Returns a reference into the workspace, so the caller can store through it, and the position
// outlives this window for the next time the editor opens.
int& EnemyEditor::RememberedPosition() { return m_context.workspace.enemyListPosition; }

}  // namespace tobrel::gui
