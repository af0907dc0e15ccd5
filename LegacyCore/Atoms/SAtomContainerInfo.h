// One row of the table that says which atom types are containers, under
// which parent, and how many bytes of their own (version, flags and the like)
// come before their children.
#pragma once

#include "PlatformDefinitions.h"
#include "TArray.h"

struct SAtomContainerInfo {
	// Any parent.
	static constexpr OSType kAnyParent = sFourCharCode("****");
	// The top level of the file.
	static constexpr OSType kTopLevel = 0;

	OSType mParentType = kAnyParent;
	OSType mType = 0;
	UInt32 mExtraHeaderSize = 0;
};

using CAtomContainerTable = TPtrArray<SAtomContainerInfo*>;

// The first row, in declaration order, for the type under the parent (a row
// for any parent matches every parent); null when none.
inline const SAtomContainerInfo* sFindAtomContainerInfo(const CAtomContainerTable& table, OSType parentType,
                                                        OSType type) {
	for (const SAtomContainerInfo* info : table)
		if (((info->mParentType == SAtomContainerInfo::kAnyParent) || (info->mParentType == parentType)) &&
		    (info->mType == type))
			return info;
	return nullptr;
}
