#include "CString.h"

#include <gtest/gtest.h>

TEST(CString, HashOfEmptyTextIsTheSeed) { EXPECT_EQ(CString().getHash(), 37u); }
