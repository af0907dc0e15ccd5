/*
 * Installs sEncodePicture as CImageX's encoder, so pictures can be written.
 */
#include "PictureEncoder.h"

#include "CImageX.h"
#include "PictureImage.h"

void sRegisterPictureEncoder() {
	CImageX::setEncodeProc(sEncodePicture);
}
