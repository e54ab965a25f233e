#pragma once
// What the main window's utilities are given: the main window's context (program folder,
// registry file, settings, fixed clock, scripted user), with the folder values and library
// settings written as at the client's start.

#include <gtest/gtest.h>

#include "client/app/LibraryFolders.h"
#include "tests/client/app/main/Fakes.h"

class UtilityFixture : public ::testing::Test, public ContextFixture {
 protected:
  UtilityFixture() { folders = initialiseAtLoad(registry, home.program()); }
};
