#pragma once
// The software password prompt at start: caption "S/W 비밀번호 확인", label "비밀번호", masked,
// empty entry accepted. Three attempts; each mismatch says "비밀번호가 다릅니다.".

#include <QString>

class Messages;

// True when the entry matches `stored` (an empty entry matches when none is stored); false on
// Cancel or after the third mismatch.
bool askSoftwarePassword(Messages& messages, const QString& stored);
