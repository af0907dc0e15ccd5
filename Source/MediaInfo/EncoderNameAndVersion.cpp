/*
 * Joins the application's trimmed name and version with one space, taking the engine's built-in
 * name or version for either blank piece.
 */
#include "EncoderNameAndVersion.h"

#include "CApplication.h"

CString getEncoderNameAndVersion() {
	CString name = CApplication::getName().getTrimmed();
	if (name.getLength() == 0)
		name = CString(ORVALIS_ENGINE_NAME);
	CString version = CApplication::getVersionString().mText.getTrimmed();
	if (version.getLength() == 0)
		version = CString(ORVALIS_ENGINE_VERSION);
	return name + CString::mSpace + version;
}
