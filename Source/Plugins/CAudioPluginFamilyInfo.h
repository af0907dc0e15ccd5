// CAudioPluginFamilyInfo: one kind of audio plug-in known to the plug-in
// registry: its family type and name, its picture, the procedure that finds
// its members, and the plug-ins found (CAudioPluginInfo, owned).
#pragma once

#include "CAudioPluginInfo.h"
#include "CImageX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <memory>
#include <vector>

// Registers the family's plug-ins through CAudioPluginRegistry::
// registerAudioPluginInfo.
using CAudioPluginFindProc = void (*)();

class CAudioPluginFamilyInfoInternals;

class CAudioPluginFamilyInfo {
public:
	// image may be null (no picture); a copy is kept.
	CAudioPluginFamilyInfo(OSType familyType, const CString& name, const CImageX* image, CAudioPluginFindProc findProc);
	CAudioPluginFamilyInfo(const CAudioPluginFamilyInfo&) = delete;
	CAudioPluginFamilyInfo& operator=(const CAudioPluginFamilyInfo&) = delete;
	~CAudioPluginFamilyInfo();

	OSType getFamilyType() const;
	const CString& getName() const;
	// Owned by the record; null without a picture.
	const CImageX* getImage() const;
	void find() const;

	// The plug-ins in their order (registration, or by name once sorted).
	std::vector<std::unique_ptr<CAudioPluginInfo>>& getPluginInfos();
	const std::vector<std::unique_ptr<CAudioPluginInfo>>& getPluginInfos() const;
	// The first plug-in whose name equals the text (case-sensitive), or null.
	CAudioPluginInfo* findPluginInfo(const CString& name) const;
	// The n-th usable plug-in (and enabled, when asked), or null.
	CAudioPluginInfo* getUsablePluginInfo(UInt32 index, bool enabledOnly) const;
	UInt32 getUsablePluginInfoCount(bool enabledOnly) const;

private:
	CAudioPluginFamilyInfoInternals* mInternals;
};
