// Helpers of the archive tests: a tree of values built through an archive
// document (so that the same tree is streamed into an archive or built in
// memory), the same tree as Python source for plistlib, and a deep
// comparison that works on archive views (which hold no raw items).
#pragma once

#include "CArchiveDocument.h"
#include "CData.h"
#include "CDictionaryX.h"

#include <string>
#include <vector>

// Fills the document's root with the test tree. withManyNumbers adds an array
// of 300 distinct numbers (so that plistlib needs 2-byte references).
void sFillTestTree(const CArchiveDocument& document, bool withManyNumbers);
// The same tree as a Python expression.
std::string sTestTreePython(bool withManyNumbers);

// Deep comparison by keys (in any order), value types, and values; numbers
// compare by kind (integer or floating point) and value.
void sExpectSameTree(const CDictionaryX& expected, const CDictionaryX& actual, const std::string& path = "");

// Reads every value of the tree through its getters (as a consumer would).
void sWalkTree(const CDictionaryX& dictionary);

// The bytes as a std::string and back.
std::string sBytes(const CData& data);
CData sData(const std::string& bytes);

// Runs a Python script with plistlib; the data goes in as Base64 on
// standard input. Returns standard output.
std::string sRunPlistlib(const std::string& script, const CData& input);
