#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <string>

namespace tobrel::gui {

class TableModel;

// The grid's order and filter over a TableModel: a column of text sorts by the
// upper-cased name comparison of the list orders, any other column by its number (a
// choice by the value it stands for); rows of equal keys stay in index order. The
// name filter keeps the rows whose name holds its text in either case ("slime" keeps
// "Slime"); the editors' Find keeps its exact matching.
class TableSortProxy final : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TableSortProxy(TableModel& model, QObject* parent = nullptr);

  // The filter box's text; empty keeps every row.
  void SetNameFilter(const QString& text);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  TableModel& m_model;
  std::string m_search;  // game text
};

}  // namespace tobrel::gui
