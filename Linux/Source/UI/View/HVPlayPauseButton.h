// HVPlayPauseButton: the play/pause button of the playback controls. Enabled,
// it offers to play ("PlayButtonActive", "PlayButtonActiveDown" while
// pressed) in the play state and to pause ("PauseButtonActive…") in any
// other; disabled, it shows "PlayButtonInactive" whatever its state.
#pragma once

#include "HVImageButton.h"

#include <cstdint>

class HVPlayPauseButton : public HVImageButton {
public:
	using PlayState = std::int64_t;
	static constexpr PlayState kPlayStatePlay = 0;
	static constexpr PlayState kPlayStatePause = 1;

	// In the play state at first.
	explicit HVPlayPauseButton(QWidget* parent = nullptr);

	PlayState playState() const { return mPlayState; }
	// Refreshes the pictures.
	void setPlayState(PlayState playState);

protected:
	void refreshPictures() override;

private:
	PlayState mPlayState = kPlayStatePlay;
};
