#pragma once
// The logic of the settings dialog "사용 환경 설정": opened on exactly one of its pages
// (software password, screen, other), stores the client's own settings on OK.

#include <QString>
#include <QStringList>

class FirmSettings;
class Messages;
struct Folders;

class EnvironmentSettings {
 public:
  enum class Page { Password, Screen, Other };
  enum class Field { None, CurrentPassword, NewPassword, ConfirmPassword, Picture };

  EnvironmentSettings(Page page, FirmSettings& firm, Folders& folders, Messages& messages);

  Page page() const { return page_; }

  // Password page.
  void setCurrentPassword(const QString& text) { current_ = text; }
  void setNewPassword(const QString& text) { new_ = text; }
  void setConfirmPassword(const QString& text) { confirm_ = text; }

  // Screen page: the "Main*.bmp" files of the picture folder, the stored one preselected.
  const QStringList& pictures() const { return pictures_; }
  int selectedPicture() const { return selected_; }
  void selectPicture(int index) { selected_ = index; }
  int textColor() const { return textColor_; }
  int backColor() const { return backColor_; }
  void setTextColor(int color) { textColor_ = color; }
  void setBackColor(int color) { backColor_ = color; }

  // Other page.
  bool accountCheck() const { return accountCheck_; }
  void setAccountCheck(bool on) { accountCheck_ = on; }

  // " 확 인": checks (password page only) and stores. True when the dialog may close; otherwise
  // the user was told why and focus() names the field to return to.
  bool accept();
  Field focus() const { return focus_; }

 private:
  Page page_;
  FirmSettings& firm_;
  Folders& folders_;
  Messages& messages_;
  QString current_, new_, confirm_;
  QStringList pictures_;
  int selected_ = -1;
  int textColor_ = 0;
  int backColor_ = 0;
  bool accountCheck_ = true;
  Field focus_ = Field::None;
};
