#pragma once
/* The account-number library libKontra.so. Texts are zero-terminated CP949. */

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KONTRA_EXPORT __attribute__((visibility("default")))
#else
#define KONTRA_EXPORT
#endif

/* Non-zero when `account` is a plausible account number of the bank `bank` (two digits). */
KONTRA_EXPORT int KontraIsValid(const char* bank, const char* account);

/* Writes the account with the bank's hyphens into `out` (at least 256 bytes, always
 * zero-terminated); an account the rules do not accept is written as given. */
KONTRA_EXPORT void Hyphenate(const char* bank, const char* account, char* out);

#ifdef __cplusplus
}
#endif
