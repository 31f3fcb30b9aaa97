#pragma once
// PNG files to and from pixels in memory (RGBA or grey rows from the top).

#include <filesystem>

#include "platform/draw/DrawList.h"

namespace Engine {

// Reads a PNG file as RGBA, straight alpha. False, with `error` saying why, when it cannot.
bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string& error);
// Writes 1- or 4-channel pixels as a PNG file. False when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const PixelImage& image);

}  // namespace Engine
