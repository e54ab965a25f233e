#pragma once
// A private program folder with an upgraded database, a send folder, and helpers that enter
// institutions, batches and consent rows the way the screens store them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "client/db/TDM1.h"
#include "client/documents/EdiInfo.h"
#include "client/documents/OutboundDocuments.h"
#include "tests/support/TempHome.h"

class RecordingReport final : public EdiReport {
 public:
  void addLine(const TEdiInfo& info) override { lines << info; }
  // "kind|name|file|count|amount" per line
  QStringList texts() const;
  QList<TEdiInfo> lines;
};

// Column -> value for an insert.
using Row = QList<QPair<QString, QVariant>>;

class OutboundTest : public ::testing::Test {
 protected:
  void SetUp() override;

  db::Connection& connection() { return module_->connection(); }
  void insert(const QString& table, const Row& row);
  // The last rowid of an insert.
  qint64 lastRowId();

  // A UserCode row named `name` with the given codes (column -> value).
  void institution(const QString& name, const Row& codes);
  // A header in state 1 (unless given) of `table` ("Tong1", "Tong21", "Apt1"); returns its id.
  qint64 header(const QString& table, const QString& institution, const QString& transferDate, const Row& more = {});
  // A detail of `table` ("Tong2", "Tong22", "Apt2") for header `id`; returns its key.
  qint64 detail(const QString& table, qint64 id, const QString& bankCode, const QString& bankNo, qint64 amount,
                const Row& more = {});
  // One consent row (Giganid, Bankcd, Bankno, NapbuNO, Status and more).
  void consent(const QString& institution, const QString& bank, const QString& account, const QString& payer, int status,
               const Row& more = {});

  // A run at the fixed generation time with the divisor 1009.
  documents::OutboundRun run();
  // The send folder's file names, sorted; the bytes of one.
  QStringList sendFiles() const;
  QByteArray sendFile(const QString& name) const;
  // The rows of a query, values joined by '|' (NULL as "<null>").
  QStringList rows(const QString& sql);
  // A golden file of tests/client/documents/outbound/golden. With FBTARN_UPDATE_GOLDEN=1 in
  // the environment the written bytes replace it first (then look at them before committing).
  static QByteArray golden(const QString& name, const QByteArray& written);

  // 2024-05-17 (a Friday) 09:05:07
  static QDateTime generationTime();

  std::unique_ptr<TempHome> home_;
  std::unique_ptr<db::TDM1> module_;
  QString send_;
  RecordingReport report_;
};
