// CAudioPluginPipeline: the audio plug-ins of the processing settings, in
// processing order. The pipeline owns its plug-ins: removing one or
// destroying the pipeline deletes it.
//
// Dictionary form: {"audioPipeline": array with one dictionary per plug-in,
// {"familyType": UInt32, "pluginName": string, "pluginSettings": dictionary}}.
// Reading makes each plug-in through the plug-in registry; one that the
// registry cannot make arrives as a placeholder that keeps its family type,
// name and settings, and is written back with them.
#pragma once

#include "CAudioPlugin.h"
#include "CDictionaryX.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CAudioPluginPipeline {
public:
	// Empty.
	CAudioPluginPipeline();
	explicit CAudioPluginPipeline(const CDictionaryX& dictionary);
	// Duplicates of the other's plug-ins.
	CAudioPluginPipeline(const CAudioPluginPipeline& other);
	~CAudioPluginPipeline();

	// Deletes the plug-ins, then takes duplicates of the other's, in order.
	// Nothing for itself.
	CAudioPluginPipeline& operator=(const CAudioPluginPipeline& other);
	// The same count and, index by index, the same family type and name
	// (case-sensitive); plug-in settings are not compared.
	bool operator==(const CAudioPluginPipeline& other) const;
	bool operator!=(const CAudioPluginPipeline& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	UInt32 getCount() const;
	// Owned by the pipeline; an index past the count fails the internal check
	// and gives null.
	CAudioPlugin* getPluginAtIndex(UInt32 index) const;
	// Takes ownership.
	void addPlugin(CAudioPlugin* plugin);
	// Deletes the plug-in at the index.
	void removePluginAtIndex(UInt32 index);
	void removeAllPlugins();

	TPtrArray<CAudioPlugin*> mArray{true};
};
