#pragma once

// The user's answer for one existing output file.
enum class OverwriteAction {
    replace,    // "Replace" in the single question
    skip,       // "Skip" or "Cancel" in the single question; "Cancel" in the multiple one
    replaceAll, // "Replace All"
    skipAll,    // "Skip All"
};
