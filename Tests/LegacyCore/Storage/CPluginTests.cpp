// The plug-in base: its life cycle with a test plug-in, presets and the fade
// menu tags.
#include "CFileX.h"
#include "CFolderX.h"
#include "CPlugin.h"
#include "CPluginPreset.h"

#include "StorageTestSupport.h"

#include "../../Corvane/Base/InternalCheck.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPluginTests {

namespace {

const CString kGainKey("gain");

CDictionaryX sGainSettings(Float32 gain) {
	CDictionaryX settings;
	settings.set(kGainKey, gain);
	return settings;
}

// A plug-in whose own state is a settings dictionary; it counts what the base
// asks of it.
class CTestPlugin : public CPlugin {
public:
	explicit CTestPlugin(const CDictionaryX& settings) : CPlugin(settings) {}

	OSType getFamilyType() const override { return sFourCharCode("TeSt"); }
	CString getName() const override { return CString("Test"); }
	const CImageX* getImage() const override { return nullptr; }
	void reset() override {}
	UInt64 getHostValue() const override { return 0; }

	// The plug-in's own state, as a user or the processing changes it.
	CDictionaryX mState;
	UInt64 mLoadError = 0;
	UInt64 mInstallError = 0;
	UInt32 mLoadCount = 0;
	UInt32 mInstallCount = 0;
	UInt32 mRetrieveCount = 0;
	UInt32 mPrepareCount = 0;
	UInt32 mFinishCount = 0;
	void* mLastArgument = nullptr;
	bool mLastKeep = false;

protected:
	CPlugin* createCopy() const override { return new CTestPlugin(CDictionaryX()); }
	UInt64 loadPlugin() override {
		mLoadCount++;
		return mLoadError;
	}
	CDictionaryX retrieveSettings() override {
		mRetrieveCount++;
		return mState;
	}
	UInt64 installSettings(const CDictionaryX& settings) override {
		mInstallCount++;
		if (mInstallError != 0)
			return mInstallError;
		mState = settings;
		return 0;
	}
	UInt64 prepareForProcessing(void* argument) override {
		mPrepareCount++;
		mLastArgument = argument;
		return 0;
	}
	void finishProcessing(void* argument, bool keep) override {
		mFinishCount++;
		mLastArgument = argument;
		mLastKeep = keep;
	}
};

constexpr UInt64 kTestError = sMakeError(sFourCharCode("Test"), sFourCharCode("fail"));

} // namespace

TEST(CPlugin, SettingsReachThePluginOnceLoadedAndApplied) {
	CTestPlugin plugin(sGainSettings(0.5f));
	// Not loaded: settings are only stored, and read back without the plug-in.
	EXPECT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.setSettings(sGainSettings(0.25f)), 0u);
	EXPECT_EQ(plugin.getSettings().getFloat32(kGainKey), 0.25f);
	EXPECT_EQ(plugin.mInstallCount, 0u);
	EXPECT_EQ(plugin.mRetrieveCount, 0u);

	ASSERT_EQ(plugin.load(), 0u);
	ASSERT_EQ(plugin.load(), 0u);
	EXPECT_EQ(plugin.mLoadCount, 1u);

	ASSERT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.mInstallCount, 1u);
	EXPECT_EQ(plugin.mState.getFloat32(kGainKey), 0.25f);
	// Applied once only.
	ASSERT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.mInstallCount, 1u);

	// Loaded: what the plug-in reports now becomes the stored settings.
	plugin.mState = sGainSettings(0.75f);
	EXPECT_EQ(plugin.getSettings().getFloat32(kGainKey), 0.75f);
	std::unique_ptr<CPlugin> copy(plugin.duplicate());
	EXPECT_EQ(copy->getSettings().getFloat32(kGainKey), 0.75f);

	// Loaded: new settings go to the plug-in at once, with its result.
	plugin.mInstallError = kTestError;
	EXPECT_EQ(plugin.setSettings(sGainSettings(1.0f)), kTestError);
	plugin.mInstallError = 0;
	EXPECT_EQ(plugin.setSettings(sGainSettings(1.0f)), 0u);
	EXPECT_EQ(plugin.mState.getFloat32(kGainKey), 1.0f);
}

TEST(CPlugin, EmptySettingsAreNotApplied) {
	CTestPlugin plugin((CDictionaryX()));
	ASSERT_EQ(plugin.load(), 0u);
	EXPECT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.mInstallCount, 0u);

	// Still unapplied: settings stored later are installed by applySettings.
	plugin.mState = sGainSettings(0.5f);
	EXPECT_EQ(plugin.setSettings(sGainSettings(0.5f)), 0u);
	EXPECT_EQ(plugin.mInstallCount, 1u);
	EXPECT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.mInstallCount, 2u);
	EXPECT_EQ(plugin.applySettings(), 0u);
	EXPECT_EQ(plugin.mInstallCount, 2u);
}

TEST(CPlugin, FailuresAreReturnedAsTheyAre) {
	CTestPlugin plugin(sGainSettings(0.5f));
	plugin.mLoadError = kTestError;
	EXPECT_EQ(plugin.load(), kTestError);
	int argument = 0;
	EXPECT_EQ(plugin.prepare(&argument), kTestError);
	EXPECT_EQ(plugin.mLoadCount, 2u);
	EXPECT_EQ(plugin.mPrepareCount, 0u);
	// Still not loaded: the stored settings are answered.
	EXPECT_EQ(plugin.getSettings().getFloat32(kGainKey), 0.5f);
	EXPECT_EQ(plugin.mRetrieveCount, 0u);

	plugin.mLoadError = 0;
	plugin.mInstallError = kTestError;
	EXPECT_EQ(plugin.prepare(&argument), kTestError);
	EXPECT_EQ(plugin.mPrepareCount, 0u);
	plugin.mInstallError = 0;
	EXPECT_EQ(plugin.prepare(&argument), 0u);
	EXPECT_EQ(plugin.mPrepareCount, 1u);
}

TEST(CPlugin, EndingARunKeepsOrRestoresTheSettings) {
	CTestPlugin plugin(sGainSettings(0.5f));
	int argument = 0;
	ASSERT_EQ(plugin.prepare(&argument), 0u);
	EXPECT_EQ(plugin.mLastArgument, &argument);
	EXPECT_EQ(plugin.mState.getFloat32(kGainKey), 0.5f);

	// Changed during the run, not kept: back to the state at preparation.
	plugin.mState = sGainSettings(0.9f);
	EXPECT_EQ(plugin.endProcessing(&argument, false), 0u);
	EXPECT_EQ(plugin.mFinishCount, 1u);
	EXPECT_FALSE(plugin.mLastKeep);
	EXPECT_EQ(plugin.mState.getFloat32(kGainKey), 0.5f);

	// Changed during the run and kept: the new state is stored.
	ASSERT_EQ(plugin.prepare(&argument), 0u);
	plugin.mState = sGainSettings(0.9f);
	UInt32 installs = plugin.mInstallCount;
	EXPECT_EQ(plugin.endProcessing(&argument, true), 0u);
	EXPECT_TRUE(plugin.mLastKeep);
	EXPECT_EQ(plugin.mInstallCount, installs);
	plugin.mState = sGainSettings(0.1f);
	std::unique_ptr<CPlugin> copy(plugin.duplicate());
	EXPECT_EQ(copy->getSettings().getFloat32(kGainKey), 0.9f);
}

TEST(CPlugin, DuplicateIsANewUnloadedPluginOfTheSameClass) {
	CTestPlugin plugin(sGainSettings(0.5f));
	ASSERT_EQ(plugin.load(), 0u);
	std::unique_ptr<CPlugin> copy(plugin.duplicate());
	auto* testCopy = dynamic_cast<CTestPlugin*>(copy.get());
	ASSERT_NE(testCopy, nullptr);
	EXPECT_TRUE(copy->getSettings() == sGainSettings(0.5f));
	EXPECT_EQ(testCopy->mLoadCount, 0u);
	EXPECT_EQ(testCopy->mRetrieveCount, 0u);
	EXPECT_EQ(copy->getFlags(), 0u);
}

TEST(CPlugin, PresetsByDefault) {
	CTestPlugin plugin((CDictionaryX()));
	EXPECT_EQ(plugin.getFactoryPresets().getCount(), 0u);
	EXPECT_EQ(plugin.getUserPresets().getCount(), 0u);

	CPluginPreset preset(CPluginPreset::kKindRegistry, CDictionaryX());
	EXPECT_EQ(plugin.setPreset(preset), kParamError);
}

TEST(CPluginPreset, DictionaryForm) {
	CDictionaryX dictionary;
	dictionary.set(CString("settings"), sGainSettings(0.5f));
	dictionary.set(CString("name"), CString("Half"));
	CPluginPreset preset(CPluginPreset::kKindRegistry, dictionary);
	EXPECT_EQ(preset.getKind(), 1u);
	EXPECT_TRUE(preset.getAsDictionary() == dictionary);

	// Missing keys: empty settings and name.
	CPluginPreset empty(7, CDictionaryX());
	EXPECT_EQ(empty.getKind(), 7u);
	CDictionaryX emptyForm = empty.getAsDictionary();
	EXPECT_EQ(emptyForm.getCount(), 2u);
	EXPECT_EQ(emptyForm.getDictionary(CString("settings")).getCount(), 0u);
	EXPECT_TRUE(emptyForm.getString(CString("name"), CString("x")) == CString::mEmpty);
}

TEST(CPlugin, FadeMenuTags) {
	struct SCase {
		UInt32 mFadeType;
		const char* mTag;
		const char* mLabel;
		UInt32 mFlags;
	};
	const SCase kCases[] = {
	    {0, "FaI0", "[", 0x120000},       {1, "FaI1", "[", 0x100000},       {2, "FaI2", "[", 0x1A0000},
	    {0x10000, "FaO0", "]", 0x120000}, {0x10001, "FaO1", "]", 0x100000}, {0x10002, "FaO2", "]", 0x1A0000},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mTag);
		OSType tag = 0;
		CString label;
		UInt32 flags = 0;
		ASSERT_EQ(sGetFadeTypeInfo(c.mFadeType, &tag, &label, &flags), 0u);
		EXPECT_EQ(tag, CString(c.mTag).getOSType());
		EXPECT_EQ(std::string(label.getCString()), c.mLabel);
		EXPECT_EQ(flags, c.mFlags);
		EXPECT_EQ(sGetFadeTypeInfo(c.mFadeType, nullptr, nullptr, nullptr), 0u);

		bool isFadeIn = false;
		UInt32 fadeType = 99;
		ASSERT_EQ(sGetFadeTypeForCode(tag, &isFadeIn, &fadeType), 0u);
		EXPECT_EQ(isFadeIn, c.mFadeType < kFadeOutType);
		EXPECT_EQ(fadeType, c.mFadeType);
	}

	// Unknown types and tags fill nothing.
	for (UInt32 fadeType : {3u, 0x10003u, 0x20000u}) {
		OSType tag = 7;
		CString label("x");
		UInt32 flags = 7;
		EXPECT_EQ(sGetFadeTypeInfo(fadeType, &tag, &label, &flags), kParamError);
		EXPECT_EQ(tag, 7u);
		EXPECT_EQ(std::string(label.getCString()), "x");
		EXPECT_EQ(flags, 7u);
	}
	bool isFadeIn = true;
	UInt32 fadeType = 7;
	EXPECT_EQ(sGetFadeTypeForCode(sFourCharCode("FaI3"), &isFadeIn, &fadeType), kParamError);
	EXPECT_EQ(sGetFadeTypeForCode(sFourCharCode("FaX1"), &isFadeIn, &fadeType), kParamError);
	EXPECT_TRUE(isFadeIn);
	EXPECT_EQ(fadeType, 7u);
}

namespace {

UInt32 sWriteCount = 0;

UInt64 sWritePreset(const CPluginPreset& preset) {
	sWriteCount++;
	return preset.getFile().exists() ? 0 : kTestError;
}

} // namespace

TEST(CPluginPreset, FileForm) {
	CFolderX folder(CFolderX::getTemporaryFolder(), CString("presets"));
	CFileX file(folder, CString("Loud.preset"));
	CPluginPreset preset(CPluginPreset::kKindRegistry, file, folder, sWritePreset);
	ASSERT_TRUE(preset.hasFile());
	EXPECT_TRUE(preset.getFile() == file);
	EXPECT_TRUE(preset.getTopFolder() == folder);
	EXPECT_EQ(preset.getAsDictionary().getDictionary(CString("settings")).getCount(), 0u);

	sWriteCount = 0;
	EXPECT_EQ(preset.writeToFile(), kTestError);
	EXPECT_EQ(sWriteCount, 1u);

	CPluginPreset withoutProc(CPluginPreset::kKindRegistry, file, folder, nullptr);
	EXPECT_INTERNAL_CHECK("ASRT", "writeToFile", (void)withoutProc.writeToFile());
}

// A preset without a file is an internal error ('Core' 'ASRT'); the file and
// folder accessors used to fail as a missing pointer ('Core' 'nil!').
TEST(CPluginPreset, WithoutAFileTheInternalCheckFails) {
	CPluginPreset preset(CPluginPreset::kKindRegistry, CDictionaryX());
	EXPECT_FALSE(preset.hasFile());
	EXPECT_INTERNAL_CHECK("ASRT", "getFile", preset.getFile());
	EXPECT_INTERNAL_CHECK("ASRT", "getTopFolder", preset.getTopFolder());
	EXPECT_INTERNAL_CHECK("ASRT", "writeToFile", (void)preset.writeToFile());

	// When the check returns: the shared temporary file and the Desktop.
	CCheckCatcher catcher;
	EXPECT_EQ(&preset.getFile(), &CFileX::getTemporaryFile());
	EXPECT_EQ(&preset.getTopFolder(), &CFolderX::getDesktopFolder());
	EXPECT_EQ(catcher.getCheckCount(), 2);
}
} // namespace CPluginTests
