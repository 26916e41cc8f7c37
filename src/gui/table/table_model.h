#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/rows/table_grid.h"

namespace tobrel::gui {

// The enemy or the item table as a grid model: one row per record in `index` order,
// one column per field (the keys of `tobrel-cli show`), headed by the editor's label
// with the key as its tooltip. A cell shows what the editor's widget shows; its edit
// value is the text `show` prints. The model keeps the cells it shows and reads the
// table again only on Refresh.
class TableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Writes `value` (as `show` prints it) into the field of `column` of the record of
  // `index`; true when it was written.
  using CellWriter = std::function<bool(int index, std::size_t column, const std::string& value)>;

  TableModel(const Workspace& workspace, CsvTable table, QObject* parent = nullptr);

  void SetCellWriter(CellWriter writer) { m_writer = std::move(writer); }
  CsvTable Table() const { return m_table; }
  const FieldSpec& Spec(int column) const { return m_specs[static_cast<std::size_t>(column)]; }
  const GridCell& Cell(int row, int column) const {
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  // The record's name as game text.
  const std::string& Name(int row) const { return m_names[static_cast<std::size_t>(row)]; }
  // The column of a field's key; -1 for none.
  int ColumnOf(std::string_view key) const;

  // Reads the table again; the rows that show something else now are announced as changed.
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Qt::EditRole takes the value text `show` prints; Qt::CheckStateRole a check state.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  void ReadRows(std::vector<std::vector<GridCell>>& rows, std::vector<std::string>& names) const;

  const Workspace& m_workspace;
  CsvTable m_table;
  std::span<const FieldSpec> m_specs;
  std::vector<QString> m_headers;
  // For an argument column, the column of its slot's action; -1 for the others.
  std::vector<int> m_actionColumn;
  std::vector<std::vector<GridCell>> m_rows;
  std::vector<std::string> m_names;
  CellWriter m_writer;
};

}  // namespace tobrel::gui
