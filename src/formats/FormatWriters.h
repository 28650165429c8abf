/*
 * Declares the factories that return each format's writer as a FormatWriter, so that choosing a
 * format needs no knowledge of the concrete classes.
 */
#pragma once
// One maker per format, behind MakeFormatWriter.

#include "formats/FormatWriter.h"

namespace kelvaran {

std::unique_ptr<FormatWriter> MakeTextWriter(const FormatSettings& settings);
std::unique_ptr<FormatWriter> MakeCsvWriter(const FormatSettings& settings);
std::unique_ptr<FormatWriter> MakeJsonWriter(const FormatSettings& settings);
std::unique_ptr<FormatWriter> MakeMarkdownWriter(const FormatSettings& settings);

}  // namespace kelvaran
