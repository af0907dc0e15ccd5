// CNotFoundAudioPlugin: the placeholder for a plug-in that cannot be made (its
// family is not registered, it is unknown to its family, disabled or failed
// validation). It keeps the family type, the name and the settings it was
// stored with, so that a stored plug-in list is written back unchanged, and
// it processes nothing: it is not usable, so no pipeline runs it.
#pragma once

#include "CAudioPlugin.h"

class CNotFoundAudioPluginInternals;

class CNotFoundAudioPlugin : public CAudioPlugin {
public:
	// A copy of the settings (owning its values, so that a view into a
	// document may go) becomes its CPlugin settings, which getSettings answers
	// unchanged, loaded or not.
	CNotFoundAudioPlugin(OSType familyType, const CString& name, const CDictionaryX& settings);
	~CNotFoundAudioPlugin() override;

	// As stored.
	OSType getFamilyType() const override;
	CString getName() const override;
	// The picture of a missing plug-in (getNotFoundImage).
	const CImageX* getImage() const override;
	void reset() override;
	UInt64 getHostValue() const override;
	// False.
	bool isUsable() const override;
	// Nothing is appended.
	void getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override;
	void getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override;
	// 0.0.
	Float32 getSampleRate() const override;

	// The program's picture of a missing plug-in: the main bundle's resource
	// "NotFoundAudioPlugin.png", loaded on first use and kept. Null when the
	// program has no bundle or the bundle no such picture.
	static const CImageX* getNotFoundImage();

protected:
	// A new placeholder with the same family type, name and settings.
	CPlugin* createCopy() const override;
	UInt64 loadPlugin() override;
	// The settings it was made with.
	CDictionaryX retrieveSettings() override;
	// 'Core' '!imp'.
	UInt64 installSettings(const CDictionaryX& settings) override;
	UInt64 prepareForProcessing(void* argument) override;
	void finishProcessing(void* argument, bool keep) override;
	UInt64 readAndProcessAudioData(const CAudioTrackMediaInfo& inFormat, const CAudioTrackMediaInfo& outFormat,
	                               CAudioDataArray* data, const SMediaReadRequest* request, SMPUReadInfo* readInfo,
	                               CAudioPluginPullProc pullProc, void* userData) override;

private:
	// The settings are already a copy of their own.
	CNotFoundAudioPlugin(OSType familyType, const CString& name, const CDictionaryX& ownedSettings, bool);

	CNotFoundAudioPluginInternals* mInternals;
};
