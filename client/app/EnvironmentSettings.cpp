/*
 * Loads the dialog state from FirmSettings and from the picture folder at construction, lets the
 * page setters change that state, and on accept checks the password page and writes every setting
 * back. accept stops at the first failure, leaving any settings already stored as they are. It
 * also sets focus_ so the view can return the user to the field concerned.
 */
#include "client/app/EnvironmentSettings.h"

#include <QDir>

#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"
#include "common/Messages.h"

EnvironmentSettings::EnvironmentSettings(Page page, FirmSettings& firm, Folders& folders, Messages& messages)
    : page_(page), firm_(firm), folders_(folders), messages_(messages) {
  // Pictures are listed sorted by name ignoring case, and the stored name is matched ignoring
  // case. With no match, selected_ stays -1 and accept stores no picture.
  QDir dir(folders_.pictures);
  dir.setNameFilters({QStringLiteral("Main*.bmp")});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  pictures_ = dir.entryList();
  const QString stored = firm_.pictureName();
  for (qsizetype i = 0; i < pictures_.size(); ++i)
    if (pictures_[i].compare(stored, Qt::CaseInsensitive) == 0) selected_ = static_cast<int>(i);
  textColor_ = firm_.noticeTextColor();
  backColor_ = firm_.noticeBackColor();
  accountCheck_ = firm_.accountCheck();
}

bool EnvironmentSettings::accept() {
  focus_ = Field::None;
  if (page_ == Page::Password) {
    const QString stored = firm_.softwarePassword();
    // An empty stored password together with an empty current entry passes, so setting a first
    // password needs no old one.
    if (current_ != stored) {
      messages_.information(QStringLiteral("\"기존비밀번호\"가 틀리게 입력되었습니다."));
      focus_ = Field::CurrentPassword;
      return false;
    }
    if (new_ != confirm_) {
      messages_.information(QStringLiteral("\"새 비밀번호\"와 \"확인 비밀번호\"가 틀리게 입력되었습니다."));
      focus_ = Field::NewPassword;
      return false;
    }
    // Clearing an existing password needs a confirmation whose default answer is No. Setting a
    // password while none is stored needs no confirmation.
    if (!stored.isEmpty() && new_.isEmpty() &&
        !messages_.confirm(QStringLiteral("비밀번호를 등록하지 않으시겠습니까?"), false)) {
      focus_ = Field::NewPassword;
      return false;
    }
    if (!firm_.setSoftwarePassword(new_)) {
      messages_.error(firm_.lastError());
      focus_ = Field::NewPassword;
      return false;
    }
  }
  // The bounds check covers an index set through selectPicture that lies outside the list.
  if (!pictures_.isEmpty() && selected_ >= 0 && selected_ < pictures_.size() &&
      !firm_.setPictureName(pictures_[selected_])) {
    messages_.error(firm_.lastError());
    return false;
  }
  if (!firm_.setNoticeColors(textColor_, backColor_) || !firm_.setAccountCheck(accountCheck_)) {
    messages_.error(firm_.lastError());
    return false;
  }
  // The run-wide flag changes only after everything has been stored, so a failed accept leaves
  // folders_ as it was.
  folders_.accountCheck = accountCheck_;
  return true;
}
