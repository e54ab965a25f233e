/*
 * Provides the check digits of transfer documents: a table of 100 primes, a random pick among
 * them, and two digit functions, one in integer long division for D records and one in double
 * precision for E records.
 */
#include "client/documents/CheckDigits.h"

#include <QRandomGenerator>
#include <cstdio>

namespace documents {

const std::vector<int>& checkDivisors() {
  static const std::vector<int> primes = [] {
    std::vector<int> out;
    // Only odd n are tried and divided by odd d, so even numbers never enter; the loop stops as
    // soon as 100 primes are collected.
    for (int n = 1001; out.size() < 100; n += 2) {
      bool prime = true;
      for (int d = 3; d * d <= n; d += 2)
        if (n % d == 0) {
          prime = false;
          break;
        }
      if (prime) out.push_back(n);
    }
    return out;
  }();
  return primes;
}

int randomCheckDivisor() {
  const std::vector<int>& primes = checkDivisors();
  // bounded(100) yields an index from 0 to 99.
  return primes[QRandomGenerator::system()->bounded(static_cast<quint32>(primes.size()))];
}

QByteArray detailCheckDigits(qint64 r, int divisor) {
  QByteArray digits(4, '0');
  // Long division: each digit is floor(10m / P) and the remainder carries on; r = 1025, P = 1009
  // gives m = 16, then digits 0, 1, 5, 8.
  qint64 m = r % divisor;
  for (int i = 0; i < 4; ++i) {
    digits[i] = static_cast<char>('0' + (10 * m) / divisor);
    m = (10 * m) % divisor;
  }
  return digits;
}

QByteArray fileCheckDigits(qint64 x, qint64 y) {
  const double quotient = static_cast<double>(x) / static_cast<double>(y);
  char text[96];
  // Eighteen decimals are always printed, so at least four digits follow the point.
  std::snprintf(text, sizeof text, "%.18f", quotient);
  const QByteArray formatted(text);
  const qsizetype point = formatted.indexOf('.');
  // The four characters right after the first '.' of the formatted quotient.
  return formatted.mid(point + 1, 4);
}

}  // namespace documents
