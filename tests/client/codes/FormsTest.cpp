// The code dialogs on screen, offscreen.
#include <gtest/gtest.h>
