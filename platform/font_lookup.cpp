// The system's font files, looked up through fontconfig.
#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/render.h"

namespace plat {

// Returns the file of the best match, or an empty string; err is written in the empty case alone,
// whichever step failed.
std::string fontFile(const std::string& pattern, std::string& err) {
    // A configuration of its own: nothing of fontconfig's stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat =
        config ? FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())) : nullptr;
    std::string file;
    if (pat) {
        // FcFontMatch expects both substitutions to have been applied: the configuration's rules
        // first, then defaults for what the pattern leaves open.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        FcChar8* path = nullptr;
        // path points into match, so the string is copied before match is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    if (config) FcConfigDestroy(config);
    if (file.empty())
        err = "fontconfig has no font file for \"" + pattern + "\"" +
              (config ? "" : " (fontconfig did not load its configuration)") +
              "; install a scalable sans-serif font (Debian: fonts-dejavu-core)";
    return file;
}

}  // namespace plat
