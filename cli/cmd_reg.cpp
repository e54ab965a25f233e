// fbtarn-cli reg: the registry store.
//   reg list KEY               sub keys ("NAME<TAB>key") and values ("NAME<TAB>TYPE<TAB>VALUE")
//   reg get KEY NAME           "TYPE<TAB>VALUE"
//   reg set KEY NAME str:TEXT|int:N|hex:BYTES
//   reg delete KEY NAME
// Values print as str (tabs, line ends, backslashes and other control characters escaped as
// \t \n \r \\ \xHH), int (signed decimal) or hex (two digits a byte).

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "platform/registry/Registry.h"

namespace {

// Backslash is escaped like the other specials, so a printed "\t" is always an escaped tab and
// never a literal backslash followed by "t"; any other character below 0x20, or 0x7F, becomes \xHH
// with two lowercase hex digits, so 0x01 prints as "\x01".
QString escapeText(const QString& s) {
  QString out;
  for (QChar c : s) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else out += c;
    }
  }
  return out;
}

QStringList describe(const RegValue& v) {
  switch (v.type) {
    case RegValue::Type::String: return {QStringLiteral("str"), escapeText(v.text)};
    case RegValue::Type::Integer: return {QStringLiteral("int"), QString::number(static_cast<qint32>(v.integer))};
    case RegValue::Type::Binary: return {QStringLiteral("hex"), QString::fromLatin1(v.bytes.toHex())};
  }
  // Reached only for a type outside the three cases above, giving an empty description.
  return {};
}

std::optional<RegValue> parseValue(const QString& text) {
  // The text after "str:" is stored as given, with no unescaping of the forms escapeText prints.
  if (text.startsWith(QLatin1String("str:"))) return RegValue::string(text.mid(4));
  if (text.startsWith(QLatin1String("int:"))) {
    bool ok = false;
    const qint64 n = text.mid(4).toLongLong(&ok);
    // Both signed and unsigned 32-bit inputs are accepted and kept as the same bit pattern:
    // "int:-1" and "int:4294967295" store the same value.
    if (!ok || n < -2147483648LL || n > 4294967295LL) return std::nullopt;
    return RegValue::number(static_cast<quint32>(n));
  }
  if (text.startsWith(QLatin1String("hex:"))) {
    QString digits = text.mid(4);
    // Commas and spaces between digits are dropped first, so "hex:0a,ff" and "hex:0a ff" both give
    // the two bytes 0x0A 0xFF; an odd digit count such as "hex:abc" is refused.
    digits.remove(u',').remove(u' ');
    if (digits.size() % 2 != 0) return std::nullopt;
    for (QChar c : digits)
      if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
    return RegValue::binary(QByteArray::fromHex(digits.toLatin1()));
  }
  return std::nullopt;
}

int runReg(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString verb = args.first();
  Registry& registry = context.registry();
  // Drains the registry's pending reports and prints each as an error; it runs once before any
  // verb so reports from opening the store are shown too.
  auto report = [&] {
    for (const QString& r : registry.takeReports()) context.messages().error(r);
  };
  report();
  if (verb == QLatin1String("list") && args.size() == 2) {
    const QString key = args[1];
    if (!registry.keyExists(key)) return context.fail(QStringLiteral("키가 없습니다: %1").arg(key));
    for (const QString& sub : registry.subKeys(key)) context.record({sub, QStringLiteral("key")});
    for (const QString& name : registry.valueNames(key))
      context.record(QStringList{name} + describe(*registry.value(key, name)));
    return kExitOk;
  }
  if (verb == QLatin1String("get") && args.size() == 3) {
    const auto v = registry.value(args[1], args[2]);
    if (!v) return context.fail(QStringLiteral("값이 없습니다: %1 %2").arg(args[1], args[2]));
    context.record(describe(*v));
    return kExitOk;
  }
  if (verb == QLatin1String("set") && args.size() == 4) {
    const auto v = parseValue(args[3]);
    if (!v) return context.usage(QStringLiteral("값은 str:TEXT, int:N 또는 hex:BYTES 형식이어야 합니다: %1").arg(args[3]));
    if (!registry.setValue(args[1], args[2], *v)) {
      report();
      return context.fail(registry.lastError());
    }
    report();
    return kExitOk;
  }
  if (verb == QLatin1String("delete") && args.size() == 3) {
    if (!registry.deleteValue(args[1], args[2])) {
      report();
      const QString why = registry.lastError();
      // An empty lastError after a failed delete is read as the value not existing.
      return context.fail(why.isEmpty() ? QStringLiteral("값이 없습니다: %1 %2").arg(args[1], args[2]) : why);
    }
    return kExitOk;
  }
  return context.usage(QString());
}

}  // namespace

FBTARN_CLI_COMMAND("reg", "reg list KEY | reg get KEY NAME | reg set KEY NAME str:TEXT|int:N|hex:BYTES | reg delete KEY NAME",
                   "레지스트리 값 보기와 고치기", runReg);
