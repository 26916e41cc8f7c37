/*
 * Serves one table of the workspace to Qt's views from cells read in advance, so painting and
 * sorting never go back to the records. The constructor ties each argument column to its action
 * column and reads all rows. After that the kept cells change only in Refresh, which swaps in a
 * fresh reading and announces the rows that differ. Edits don't touch the kept cells directly:
 * setData turns the value into text and hands it to the writer, and without a writer it refuses
 * every edit.
 */
#include "gui/table/table_model.h"

#include "core/enemies/enemy_form.h"
#include "gui/editors/field_labels.h"

namespace tobrel::gui {

TableModel::TableModel(const Workspace& workspace, CsvTable table, QObject* parent)
    : QAbstractTableModel(parent),
      m_workspace(workspace),
      m_table(table),
      m_specs(CsvFieldSpecs(table)) {
  for (const FieldSpec& spec : m_specs) {
    m_headers.push_back(FieldLabel(table, spec.key));
    // An argument is paired with its action by the last character of its key: one ending in "2"
    // looks up "action2". The search runs over the field specs, not the headers built so far, so
    // the action may stand before or after its argument.
    int action = -1;
    if (spec.kind == FieldKind::Argument) {
      std::string actionKey = "action";
      actionKey += spec.key.back();
      action = ColumnOf(actionKey);
    }
    m_actionColumn.push_back(action);
  }
  ReadRows(m_rows, m_names);
}

int TableModel::ColumnOf(std::string_view key) const {
  for (std::size_t k = 0; k < m_specs.size(); ++k) {
    if (m_specs[k].key == key) return static_cast<int>(k);
  }
  return -1;
}

// Fills the caller's vectors instead of the members, so that Refresh can hold the new reading
// beside the old one. Entry r of both vectors belongs to record r.
void TableModel::ReadRows(std::vector<std::vector<GridCell>>& rows,
                          std::vector<std::string>& names) const {
  const int count = CsvRecordCount(m_table);
  rows.clear();
  names.clear();
  rows.reserve(static_cast<std::size_t>(count));
  names.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    rows.push_back(GridRow(m_workspace, m_table, index));
    names.push_back(GridRecordName(m_workspace, m_table, index));
  }
}

void TableModel::Refresh() {
  std::vector<std::vector<GridCell>> rows;
  std::vector<std::string> names;
  ReadRows(rows, names);
  // Only the rows that changed: the view keeps its selection, current cell and place.
  const int last = columnCount() - 1;
  int first = -1;
  // Announces the open run of changed rows, from `first` up to but not including `end`, then
  // closes it; does nothing when no run is open. If only rows 2 and 3 changed, row 4 closes the
  // run and one signal covers 2 to 3.
  auto announce = [this, &first, last](int end) {
    if (first >= 0) emit dataChanged(index(first, 0), index(end - 1, last));
    first = -1;
  };
  // Old and new rows are compared by position, so the record count must still be what it was at
  // the last reading.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool changed = rows[r] != m_rows[r] || names[r] != m_names[r];
    m_rows[r] = std::move(rows[r]);
    m_names[r] = std::move(names[r]);
    if (changed && first < 0) first = static_cast<int>(r);
    if (!changed) announce(static_cast<int>(r));
  }
  // A run that reaches the last row has no unchanged row after it to close it.
  announce(static_cast<int>(rows.size()));
}

// A valid parent is a cell, and cells of a flat table have no children.
int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_specs.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const FieldSpec& spec = Spec(index.column());
  const GridCell& cell = Cell(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
      if (spec.kind == FieldKind::Check) return {};
      return QString::fromStdString(cell.shown);
    case Qt::EditRole:
      return QString::fromStdString(cell.value);
    case Qt::CheckStateRole:
      // An empty answer keeps the view from drawing a check box in other columns.
      if (spec.kind != FieldKind::Check) return {};
      return cell.number != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (spec.kind == FieldKind::Number || spec.kind == FieldKind::Address) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      }
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Rows are headed by the record's index, which stays with it whatever the sort.
    return role == Qt::DisplayRole ? QVariant(section) : QVariant();
  }
  if (section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return m_headers[static_cast<std::size_t>(section)];
    case Qt::ToolTipRole:
      return QString::fromUtf8(Spec(section).key.data(),
                               static_cast<qsizetype>(Spec(section).key.size()));
    case Qt::InitialSortOrderRole:
      // The first click on a header sorts ascending, the next descending.
      return static_cast<int>(Qt::AscendingOrder);
    default:
      return {};
  }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const FieldSpec& spec = Spec(index.column());
  if (spec.kind == FieldKind::Check) return flags | Qt::ItemIsUserCheckable;
  if (spec.kind == FieldKind::Argument) {
    // An argument has a list only while its slot's action takes one.
    const int action = m_actionColumn[static_cast<std::size_t>(index.column())];
    // The action comes from the kept cells, so a new action changes what is editable only after
    // Refresh.
    const ArgumentKind kind =
        ArgumentKindOf(static_cast<std::uint32_t>(Cell(index.row(), action).number));
    if (kind != ArgumentKind::ArgEnemy && kind != ArgumentKind::ArgItem) return flags;
  }
  return flags | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !m_writer) return false;
  std::string text;
  if (role == Qt::CheckStateRole) {
    // Only a full check gives "1"; a partial one counts as unchecked.
    text.assign(1, value.toInt() == Qt::Checked ? '1' : '0');
  } else if (role == Qt::EditRole) {
    text = value.toString().toStdString();
  } else {
    return false;
  }
  // The row is the record's index; the writer reads the table again into the model.
  return m_writer(index.row(), static_cast<std::size_t>(index.column()), text);
}

}  // namespace tobrel::gui
