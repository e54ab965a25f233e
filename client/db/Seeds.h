#pragma once
// The rows the data module puts into the code tables.

#include <QString>
#include <vector>

namespace db {

struct CodeRow {
  const char* id;
  const char* name;  // UTF-8
};

// The bulk result codes, in the order they are inserted when "0000" is missing.
const std::vector<CodeRow>& resultCodeRows();

// The banks a new installation starts with, so that a new user can enter details at once: the
// banks the consent workbook lists, and 10, 13 to 15, 16 and 88.
const std::vector<CodeRow>& starterBankRows();

// A code table's starter rows: what an installation delivered by the bank holds, so that a new
// user can enter and read batches at once.
// A table is filled only while it is empty, so a user's own codes are never touched; a row the
// data module seeds by itself (`ownSeed`, the "N" of CodeS) does not count.
struct StarterTable {
  const char* table;
  std::vector<CodeRow> rows;
  const char* ownSeed = nullptr;
};
const std::vector<StarterTable>& starterCodeTables();

// The consent import layout seeded when TongRegisterConv is created.
inline const char* kTongRegisterConvSeed =
    "INSERT INTO TongRegisterConv VALUES('출금동의',0,1,6,8,10,18,2,25,14,39,14,53,13,66,8,74,2,88,6,94,1)";

}  // namespace db
