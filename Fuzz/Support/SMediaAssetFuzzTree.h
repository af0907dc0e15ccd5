// The folder tree that the asset library fuzz entry and its seed program
// share: stored libraries of the seeds are located in it, so that reading
// them finds real folders and files (availability, file bytes, relocation).
// Its place is fixed because stored libraries hold absolute paths.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>

constexpr const char* kMediaAssetFuzzTree = "/tmp/orvalis-fuzz-MediaAssetLibrary";

// Makes what is missing of the tree; several processes may do so at once.
//   Music/Solo.wav, Take.L.wav, Take.R.wav, Drums/Kick.wav, Drums/Loops/Loop.wav
//   Copy/Solo.wav, Drums/Kick.wav, Drums/Drum Loops/Loop.wav (Loops renamed)
//   Special/Solo.wav, and Special/Pipe.wav, a FIFO that nothing writes to:
//   a document naming it as an asset's file must not make anything open it
//   (opening it would block for good).
inline void sMakeMediaAssetFuzzTree() {
	static const char* const kFiles[] = {
	    "Music/Solo.wav",
	    "Music/Take.L.wav",
	    "Music/Take.R.wav",
	    "Music/Drums/Kick.wav",
	    "Music/Drums/Loops/Loop.wav",
	    "Copy/Solo.wav",
	    "Copy/Drums/Kick.wav",
	    "Copy/Drums/Drum Loops/Loop.wav",
	    "Special/Solo.wav",
	};
	std::string tree = kMediaAssetFuzzTree;
	for (const char* file : kFiles) {
		std::filesystem::path path = tree + "/" + file;
		std::error_code error;
		std::filesystem::create_directories(path.parent_path(), error);
		if (std::filesystem::exists(path, error))
			continue;
		std::ofstream stream(path, std::ios::binary);
		stream << "RIFF----WAVEfmt " << file;
	}
	std::string pipe = tree + "/Special/Pipe.wav";
	struct stat status {};
	if (::lstat(pipe.c_str(), &status) != 0)
		(void)::mkfifo(pipe.c_str(), 0600);
}
