#pragma once
// The check digits of the transfer documents. Each transfer generator picks a divisor P once
// per run among the 100 primes from 1009 to 1721 and writes it into its S records; the bank
// recomputes the digits of every D record and of every file with it.

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace documents {

// The 100 consecutive primes above 1000: 1009 ... 1721.
const std::vector<int>& checkDivisors();

// One of them, each with the same chance (from the system's random source).
int randomCheckDivisor();

// D record: the first four decimals of r / P in exact integer arithmetic (r = 1025, P = 1009
// gives "0158"). r is not negative, P positive.
QByteArray detailCheckDigits(qint64 r, int divisor);

// E record: x / y computed in double precision and written with 18 decimals; the four digits
// after the point.
QByteArray fileCheckDigits(qint64 x, qint64 y);

}  // namespace documents
