// The MZ executable: header, one relocation entry, code, then data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The whole file as bytes, from the buffers after pass 2.
std::vector<uint8_t> BuildExecutableImage();
// Writes the file and prints the size report.
void WriteExecutable(const std::string& name);
