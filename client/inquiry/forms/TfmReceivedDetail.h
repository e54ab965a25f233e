#pragma once
// An inquiry detail screen ("CMS자금수납-세부정보", "CMS받을어음-세부정보", "통장거래내역-세부정보"),
// modal over its list screen: the transactions of one document in a grid read lazily, the
// read-only panel of the current transaction, and the commands 검 색, 결과보기, 정 렬 and
// 닫 기. One form serves the three families; its object name is the family's class name.

#include <QHash>
#include <QList>
#include <functional>

#include "client/batches/forms/TfmFB_Enter.h"
#include "client/inquiry/ReceivedDetails.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;

namespace batches {
class BatchGrid;
class BatchGridModel;
}  // namespace batches

namespace inquiry {

class TfmReceivedDetail : public batches::TfmFB_Enter {
  Q_OBJECT
 public:
  TfmReceivedDetail(ReceivedDetails& logic, QWidget* parent = nullptr);

  ReceivedDetails& logic() const { return logic_; }
  batches::BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* sortMenu() const { return sortMenu_; }
  QMenu* popupMenu() const { return popup_; }
  QAction* searchAction() const { return search_; }
  QAction* resultsAction() const { return results_; }
  // The panel's field `index`, part 0 or 1.
  QLineEdit* panelField(int index, int part) const;
  void openSearch();
  void openResults();
  void sort(int order);
  std::function<void(QDialog&)> beforeModal;

 private:
  void refresh();
  void refreshPanel();

  ReceivedDetails& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QAction* search_ = nullptr;
  QAction* results_ = nullptr;
  QList<QAction*> sortActions_;
  batches::BatchGridModel* model_ = nullptr;
  batches::BatchGrid* grid_ = nullptr;
  QList<QList<QLineEdit*>> panel_;
  bool filling_ = false;
};

}  // namespace inquiry
