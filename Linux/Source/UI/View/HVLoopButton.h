// HVLoopButton: the loop button of the playback controls. It shows its loop
// state, whatever its enabled state: "LoopButtonActiveOff", "…All" or
// "…One", with "Down" appended while pressed. The playback controls cycle
// the state on each press.
#pragma once

#include "HVImageButton.h"

#include <cstdint>

class HVLoopButton : public HVImageButton {
public:
	using LoopState = std::int64_t;
	static constexpr LoopState kLoopStateOff = 0;
	static constexpr LoopState kLoopStateAll = 1;
	static constexpr LoopState kLoopStateOne = 2;

	// Off at first.
	explicit HVLoopButton(QWidget* parent = nullptr);

	LoopState loopState() const { return mLoopState; }
	// Refreshes the pictures. A value other than the three states is kept and
	// shows the pictures of off.
	void setLoopState(LoopState loopState);

protected:
	void refreshPictures() override;
	bool picturesFollowEnabledState() const override { return false; }

private:
	LoopState mLoopState = kLoopStateOff;
};
