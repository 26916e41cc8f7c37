#include "gui/table/table_sort_proxy.h"

#include "core/text/name_order.h"
#include "core/text/search_text.h"
#include "gui/table/table_model.h"

namespace tobrel::gui {

TableSortProxy::TableSortProxy(TableModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
  setSourceModel(&model);
  setDynamicSortFilter(true);
}

void TableSortProxy::SetNameFilter(const QString& text) {
  std::string search = SearchTextFromField(text.toStdString());
  if (search == m_search) return;
  m_search = std::move(search);
  invalidateFilter();
}

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const int column = left.column();
  if (m_model.Spec(column).kind == FieldKind::Text) {
    // Shown texts are UTF-8 of game characters 1 to 255, whose bytes keep the order of
    // those characters, so they compare as the game text does.
    return CompareNamesUpperCased(m_model.Cell(left.row(), column).shown,
                                  m_model.Cell(right.row(), column).shown) < 0;
  }
  return m_model.Cell(left.row(), column).number < m_model.Cell(right.row(), column).number;
}

bool TableSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return m_search.empty() || NameContainsAnyCase(m_model.Name(sourceRow), m_search);
}

}  // namespace tobrel::gui
