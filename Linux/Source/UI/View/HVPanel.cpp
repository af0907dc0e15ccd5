/*
 * Keeps a panel's window background in step with a colour registry shared by all panels through a
 * file-level static. The constructor reads the colour once from the registry's current colour set
 * and subscribes to its colour-changed notification. The handler ignores notifications for any
 * other group or colour ID before repainting. A panel made while no registry is set gets no colour
 * and no subscription, and setting a registry later does not reach it.
 */
#include "HVPanel.h"

#include "CColor.h"
#include "CColorRegistry.h"
#include "CNotificationCenter.h"
#include "ColorConversion.h"
#include "HVWindow.h"

#include <QPalette>

namespace {

CColorRegistry* sPanelColorRegistry = nullptr;

// Reads a UInt32 entry of the notification info; a missing key, or an entry of another type, reads
// as 0.
UInt32 sReadUInt32(const CDictionary& info, const char* key) {
	const SDictionaryItem* item = info.getItem(CString(key));
	return ((item != nullptr) && (item->mType == SDictionaryItem::kUInt32)) ? CDictionary::getUInt32(*item) : 0;
}

} // namespace

void HVPanel::setColorRegistry(CColorRegistry* colorRegistry) {
	sPanelColorRegistry = colorRegistry;
}

CColorRegistry* HVPanel::getColorRegistry() {
	return sPanelColorRegistry;
}

HVPanel::HVPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
	// Without auto-fill, the palette's Window colour set in updateBackgroundColorWithColor would
	// not be painted behind the panel.
	setAutoFillBackground(true);
	if (sPanelColorRegistry != nullptr) {
		updateBackgroundColorWithColor(sPanelColorRegistry->getCurrentColorSet().getColor(
		    HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, CColor::mClear));
		// Listens only to notifications sent by this registry; the destructor removes the
		// observer.
		registerNotificationObserverForNotificationCenter(
		    CNotificationCenter::mStandard, CColorRegistry::getColorChangedNotificationName(), sPanelColorRegistry);
	}
}

HVPanel::~HVPanel() {
	unregisterNotificationObserverForNotificationCenter(CNotificationCenter::mStandard);
}

void HVPanel::updateBackgroundColorWithColor(const CColor* color) {
	QPalette palette = this->palette();
	// A null colour, as from a colour set without that entry, falls back to clear.
	palette.setColor(QPalette::Window, sQColorFromCColor((color != nullptr) ? *color : CColor::mClear));
	setPalette(palette);
}

void HVPanel::handleNotificationWithName(const CString&, const void*, const CDictionary& info) {
	if ((sReadUInt32(info, "groupID") != HVWindow::kBackgroundColorGroupID) ||
	    (sReadUInt32(info, "colorID") != HVWindow::kBackgroundColorID))
		return;
	// The new colour arrives as an item reference inside the info, not as a copied value.
	const SDictionaryItem* colorItem = info.getItem(CString("color"));
	if ((colorItem == nullptr) || (colorItem->mType != SDictionaryItem::kItemRef))
		return;
	updateBackgroundColorWithColor(static_cast<const CColor*>(CDictionary::getItemRef(*colorItem)));
}
