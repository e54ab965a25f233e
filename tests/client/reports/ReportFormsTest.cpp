#include <gtest/gtest.h>
TEST(ReportForms, Placeholder) {}
