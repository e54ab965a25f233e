// The protocol's documents byte for byte, the text search of replies, bare names, frame prefixes
// and the error texts.
#include "common/Cp949.h"
#include "library/protocol/BareName.h"
#include "library/protocol/Connection.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/protocol/XmlDocuments.h"

#include <gtest/gtest.h>

namespace {

using namespace protocol;

// Encodes a UTF-8 literal to CP949 so expected bytes match the encoding the prolog declares. It
// dereferences the result, so each test string must be encodable.
QByteArray ks(const char* utf8) { return *cp949::encode(QString::fromUtf8(utf8)); }

TEST(ProtocolDocuments, LoginAndLogoutExactly) {
  // The comparison is byte for byte, so the tab indentation, the newline after each line, the
  // empty elements written as open and close pairs and the missing newline after the root element
  // all count.
  const QByteArray expected =
      "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n"
      "<AUTHREQUEST>\n"
      "\t<NAME>LOGIN</NAME>\n"
      "\t<LOGINID>KEX2114</LOGINID>\n"
      "\t<CONDITION>\n"
      "\t\t<USERID>ABC0001</USERID>\n"
      "\t\t<PASSWD>pw</PASSWD>\n"
      "\t\t<OLDPASSWD></OLDPASSWD>\n"
      "\t\t<NEWPASSWD></NEWPASSWD>\n"
      "\t\t<TYPE>I</TYPE>\n"
      "\t\t<SNDSAVE></SNDSAVE>\n"
      "\t\t<RCVSAVE></RCVSAVE>\n"
      "\t</CONDITION>\n"
      "</AUTHREQUEST>";
  EXPECT_EQ(xml::login("KEX2114", "ABC0001", "pw"), expected);

  // The logout is checked by fragments: its one argument fills LOGINID, while USERID, PASSWD and
  // TYPE stay empty.
  const QByteArray logout = xml::logout("ABC0001");
  EXPECT_TRUE(logout.contains("\t<NAME>LOGOUT</NAME>\n\t<LOGINID>ABC0001</LOGINID>\n"));
  EXPECT_TRUE(logout.contains("\t\t<USERID></USERID>\n\t\t<PASSWD></PASSWD>\n"));
  EXPECT_TRUE(logout.contains("\t\t<TYPE></TYPE>\n"));
  EXPECT_TRUE(logout.endsWith("</AUTHREQUEST>"));
}

TEST(ProtocolDocuments, RequestAndAcknowledgementsExactly) {
  xml::Request r;
  r.name = "RECEIVE_MSG_KEX";
  r.loginId = "ABC0001";
  r.type = "JE";
  r.status = "S2";
  r.msgName = ks("TONG1");
  // Adjacent string literals join into one, so TIME carries the whole range unchanged.
  r.time = "202501020300" "00-202501021200" "00";
  r.comp = "0";
  // Request fields left unset still appear as empty pairs, here FILENAME, FILESIZE, USERID and
  // IPMID.
  const QByteArray expected =
      "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n"
      "<EDIREQUEST>\n"
      "\t<NAME>RECEIVE_MSG_KEX</NAME>\n"
      "\t<LOGINID>ABC0001</LOGINID>\n"
      "\t<OPTION>\n"
      "\t\t<FILENAME></FILENAME>\n"
      "\t\t<FILESIZE></FILESIZE>\n"
      "\t</OPTION>\n"
      "\t<CONDITION>\n"
      "\t\t<USERID></USERID>\n"
      "\t\t<TYPE>JE</TYPE>\n"
      "\t\t<STATUS>S2</STATUS>\n"
      "\t\t<MSGNAME>TONG1</MSGNAME>\n"
      "\t\t<TIME>20250102030000-20250102120000</TIME>\n"
      "\t\t<COMP>0</COMP>\n"
      "\t\t<IPMID></IPMID>\n"
      "\t</CONDITION>\n"
      "</EDIREQUEST>";
  EXPECT_EQ(xml::request(r), expected);

  // The ACK and NAK texts are CP949 bytes, so they are spliced in through ks rather than written
  // as literals.
  const QByteArray prolog = "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n";
  EXPECT_EQ(xml::ack(), prolog + "<ACK>\n\t<TYPE>ACK</TYPE>\n\t<CODE>00</CODE>\n\t<MSG>" + ks("성공") + "</MSG>\n</ACK>");
  EXPECT_EQ(xml::nakServerKeySize(),
            prolog + "<ACK>\n\t<TYPE>NAK</TYPE>\n\t<CODE>01</CODE>\n\t<MSG>" + ks("서버키의 크기가 0 입니다.") + "</MSG>\n</ACK>");
  EXPECT_EQ(xml::nakFileSize(),
            prolog + "<ACK>\n\t<TYPE>NAK</TYPE>\n\t<CODE>02</CODE>\n\t<MSG>" + ks("파일의 크기가 0 입니다.") + "</MSG>\n</ACK>");
}

// field is a text search, not an XML parser. It takes the first occurrence and trims white space
// including CR, LF and tab. It matches the whole tag, so FILENAME does not match NAME. Without a
// closing tag it reads to the end of the text, and a missing tag gives an empty value.
TEST(ProtocolDocuments, ReplyFieldsByTextSearch) {
  struct Case {
    const char* reply;
    const char* tag;
    const char* value;
  };
  const Case cases[] = {
      {"<ACK><TYPE> \r\n ACK\t\n</TYPE></ACK>", "TYPE", "ACK"},        // trimmed
      {"<A><NAME>X</NAME><NAME>Y</NAME></A>", "NAME", "X"},            // first occurrence
      {"<A><FILENAME>F</FILENAME></A>", "NAME", ""},                   // <FILENAME> is not <NAME>
      {"<A><MSG>no end  ", "MSG", "no end"},                           // to the end of the text
      {"<A><TYPE></TYPE></A>", "TYPE", ""},
      {"<A></A>", "CODE", ""},                                         // missing: empty
      {"<A><FILESIZE> 5000 </FILESIZE>", "FILESIZE", "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(xml::field(c.reply, c.tag), QByteArray(c.value));
  }
}

TEST(ProtocolDocuments, AnnouncedNamesBecomeBareNames) {
  struct Case {
    QString announced;
    QString bare;
  };
  const Case cases[] = {
      {QStringLiteral("EDIBATCH.RCV"), QStringLiteral("EDIBATCH.RCV")},
      {QStringLiteral("../../escape"), QStringLiteral("escape")},
      {QStringLiteral("..\\..\\Windows\\evil.bat"), QStringLiteral("evil.bat")},
      {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
      {QStringLiteral("sub/.."), QStringLiteral("fallback")},
      {QStringLiteral(".."), QStringLiteral("fallback")},
      {QStringLiteral("   "), QStringLiteral("fallback")},
      {QStringLiteral("ok") + QChar(u'\0') + QStringLiteral("/../x"), QStringLiteral("ok")},
      {QStringLiteral("line\nbreak"), QStringLiteral("line_break")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced.toStdString());
    EXPECT_EQ(bareFileName(c.announced, QStringLiteral("fallback")), c.bare);
  }
}

TEST(ProtocolDocuments, FramePrefixAndErrorTexts) {
  // The prefix is size: followed by the length as ten zero-padded digits, so 113 gives
  // size:0000000113, always fifteen bytes.
  EXPECT_EQ(framePrefix(0), QByteArray("size:0000000000"));
  EXPECT_EQ(framePrefix(113), QByteArray("size:0000000113"));
  // The arguments are the code, a socket error number and a server text. A nonzero number is
  // appended in parentheses, the server text replaces the fixed text for -2024, and an unknown
  // code is shown in parentheses after a generic text.
  EXPECT_EQ(errorText(0, 0, {}), QStringLiteral("성공"));
  EXPECT_EQ(errorText(-2091, 0, {}), QStringLiteral("사용자 요청으로 시스템이 종료되었습니다."));
  EXPECT_EQ(errorText(-2026, 0, {}), QStringLiteral("서버에서 알수없는 패킷이 수신되었습니다."));
  EXPECT_EQ(errorText(-2043, 0, {}), QStringLiteral("저장할 파일을 생성할 수가 않습니다.(수신)"));
  EXPECT_EQ(errorText(-2012, 10061, {}), QStringLiteral("TCP 서버에 연결할 수 없습니다.(10061)"));
  EXPECT_EQ(errorText(-2014, 10054, {}), QStringLiteral("데이터를 전송하는 중에 에러가 발생하였습니다.(10054)"));
  EXPECT_EQ(errorText(-2024, 0, QStringLiteral("비밀번호 오류")), QStringLiteral("비밀번호 오류"));
  EXPECT_EQ(errorText(-1234, 0, {}), QStringLiteral("알수없는 에러코드 입니다.(-1234)"));
  // POSIX errno values map to the numbers errorText appends: ECONNREFUSED becomes 10061 and
  // ETIMEDOUT becomes 10060.
  EXPECT_EQ(socketErrorNumber(ECONNREFUSED), 10061);
  EXPECT_EQ(socketErrorNumber(ETIMEDOUT), 10060);
}

}  // namespace
