// HVPanel: the base of every panel (a utility window) of the program. Its
// background is the colour that the panels' class-wide colour registry
// holds under 'WIND'/'BGCo' (clear when it holds none), repainted at once
// when the registry posts a change of that colour.
//
// The class-wide registry must be set before the first panel is made and
// must outlive every panel.
#pragma once

#include "HVNotificationObserver.h"

#include <QWidget>

class CColor;
class CColorRegistry;

class HVPanel : public QWidget, public HVNotificationObserver {
public:
	static void setColorRegistry(CColorRegistry* colorRegistry);
	static CColorRegistry* getColorRegistry();

	explicit HVPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
	~HVPanel() override;

	void updateBackgroundColorWithColor(const CColor* color);

	void handleNotificationWithName(const CString& name, const void* senderRef, const CDictionary& info) override;
};
