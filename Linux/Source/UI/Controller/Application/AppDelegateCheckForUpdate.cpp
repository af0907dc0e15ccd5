#include "AppDelegateCheckForUpdate.h"

#include "UpdaterInstance.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace {

std::unique_ptr<UpdaterInstance>& sUpdater() {
	static std::unique_ptr<UpdaterInstance> sInstance;
	return sInstance;
}

} // namespace

void setupCheckForUpdateWithApplicationName(const CString& applicationName) {
	sUpdater() = std::make_unique<UpdaterInstance>(applicationName);
}

UpdaterInstance* sharedUpdaterInstance() {
	return sUpdater().get();
}

void updateCheckForUpdateMenuItems(QMenuBar& mainMenuBar) {
	UpdaterInstance* updater = sharedUpdaterInstance();
	QList<QAction*> items = mainMenuBar.actions();
	if ((updater == nullptr) || items.isEmpty() || (items.first()->menu() == nullptr))
		return;
	for (QAction* item : items.first()->menu()->actions()) {
		if (item->objectName() != QLatin1String("automaticallyCheckForUpdates"))
			continue;
		item->setCheckable(true);
		item->setChecked(updater->automaticallyChecksForUpdates());
		return;
	}
}

void automaticallyCheckForUpdates() {
	if (UpdaterInstance* updater = sharedUpdaterInstance())
		updater->setAutomaticallyChecksForUpdates(!updater->automaticallyChecksForUpdates());
}

void doCheckForUpdate() {
	if (UpdaterInstance* updater = sharedUpdaterInstance())
		updater->checkForUpdates();
}
