// Account-number rules: a bank's accounts are digits only, of a length within the bank's range,
// and are shown in hyphen groups chosen by their length. There is deliberately no check-digit
// arithmetic: the banks do not publish it, and a wrong guess would refuse real accounts.

#include "platform/kontra/Kontra.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kOutSize = 256;
constexpr int kMaxDigits = 16;

// One row per range of bank codes; the first row whose range holds the code applies. Groups are
// given per account length (index = number of digits); an empty entry shows the digits plainly.
struct BankRule {
  int firstCode;
  int lastCode;
  int minDigits;
  int maxDigits;
  const char* groups[kMaxDigits + 1];
};

// clang-format off
constexpr BankRule kRules[] = {
  // The partner bank's central association (10, 11), its member cooperatives (12 to 15) and the
  // livestock cooperatives (16).
  {10, 16, 11, 14, {"", "", "", "", "", "", "", "", "", "", "",
                    /*11*/ "3-2-6", /*12*/ "3-3-6", /*13*/ "3-4-4-2", /*14*/ "6-2-6", "", ""}},
  // Every other bank.
  { 1, 99, 10, 16, {"", "", "", "", "", "", "", "", "", "",
                    /*10*/ "3-3-4", /*11*/ "3-2-6", /*12*/ "3-3-6", /*13*/ "3-4-4-2", /*14*/ "3-6-5",
                    /*15*/ "4-4-4-3", /*16*/ "4-4-4-4"}},
};
// clang-format on

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The bank code as a number 1..99: two digits, blanks around them allowed; 0 when unreadable.
int bankNumber(const char* bank) {
  if (!bank) return 0;
  std::string code;
  for (const char* p = bank; *p; ++p) {
    if (isBlank(*p)) continue;
    if (!isDigit(*p)) return 0;
    code += *p;
  }
  if (code.size() != 2) return 0;
  return (code[0] - '0') * 10 + (code[1] - '0');
}

const BankRule* ruleFor(int bank) {
  if (bank <= 0) return nullptr;
  for (const BankRule& rule : kRules)
    if (bank >= rule.firstCode && bank <= rule.lastCode) return &rule;
  return nullptr;
}

// The account's digits when it holds nothing but digits and hyphens (blanks allowed at either
// end); otherwise false.
bool accountDigits(const char* account, std::string& digits) {
  if (!account) return false;
  const char* begin = account;
  const char* end = account + std::strlen(account);
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  digits.clear();
  for (const char* p = begin; p < end; ++p) {
    if (*p == '-') continue;
    if (!isDigit(*p)) return false;
    digits += *p;
    if (digits.size() > static_cast<std::size_t>(kMaxDigits)) return false;
  }
  return !digits.empty();
}

const BankRule* validRule(const char* bank, const char* account, std::string& digits) {
  const BankRule* rule = ruleFor(bankNumber(bank));
  if (!rule || !accountDigits(account, digits)) return nullptr;
  const int n = static_cast<int>(digits.size());
  return n >= rule->minDigits && n <= rule->maxDigits ? rule : nullptr;
}

// Copies `text` into `out`, cut to fit without splitting a double-byte character.
void copyOut(const char* text, char* out) {
  std::size_t n = 0;
  if (text) {
    while (text[n] && n < kOutSize - 1) {
      const unsigned char c = static_cast<unsigned char>(text[n]);
      const std::size_t width = (c >= 0x81 && c <= 0xFE && text[n + 1]) ? 2 : 1;
      if (n + width > kOutSize - 1) break;
      n += width;
    }
    std::memcpy(out, text, n);
  }
  out[n] = '\0';
}

}  // namespace

extern "C" int KontraIsValid(const char* bank, const char* account) {
  std::string digits;
  return validRule(bank, account, digits) ? 1 : 0;
}

extern "C" void Hyphenate(const char* bank, const char* account, char* out) {
  if (!out) return;
  std::string digits;
  const BankRule* rule = validRule(bank, account, digits);
  if (!rule) {
    copyOut(account, out);
    return;
  }
  // Each group is a number of digits; the groups of a length add up to that length.
  std::string shown;
  std::size_t at = 0;
  std::size_t width = 0;
  for (const char* g = rule->groups[digits.size()];; ++g) {
    if (isDigit(*g)) {
      width = width * 10 + static_cast<std::size_t>(*g - '0');
      continue;
    }
    const std::size_t take = std::min(width, digits.size() - at);
    shown.append(digits, at, take);
    at += take;
    width = 0;
    if (*g == '\0') break;
    shown += '-';
  }
  if (at < digits.size()) shown.append(digits, at, std::string::npos);
  copyOut(shown.c_str(), out);
}
