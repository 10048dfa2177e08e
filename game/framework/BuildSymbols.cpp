#include "game/framework/BuildSymbols.h"

// The settings header first: the generated defines share their names with its Define values.
#include "game/framework/NLXSettingConfig.h"

// A block of its own, so that sorting the includes keeps it after the settings header.
#include "game/framework/NLXDefines.h"

namespace NLX {

std::set<std::string> CompiledBuildSymbols() {
    // Framework symbols are read back through the preprocessor, so the set shows what code compiled
    // under `#ifdef` really saw; any other symbol comes from the generated list.
    std::set<std::string> out = NLXSettingConfig::ParseSymbolList(NLX_BUILD_SYMBOLS);
    for (const char* name : {"NLX_TWEENING", "NLX_NOTIFICATION", "NLX_IAP", "NLX_ADS_TESTMODE", "NLX_ADS_ADMOB",
                             "NLX_ADS_MAX", "NLX_ANALYZE_FIREBASE", "NLX_ANALYZE_APPFLYER", "NLX_DEBUG_NORMAL",
                             "NLX_DEBUG_WARNING", "NLX_DEBUG_ERROR", "NLX_DEBUG_ASSERT", "NLX_ADDRESSABLE"})
        out.erase(name);
#define NLX_SEEN(symbol) out.insert(#symbol)
#ifdef NLX_TWEENING
    NLX_SEEN(NLX_TWEENING);
#endif
#ifdef NLX_NOTIFICATION
    NLX_SEEN(NLX_NOTIFICATION);
#endif
#ifdef NLX_IAP
    NLX_SEEN(NLX_IAP);
#endif
#ifdef NLX_ADS_TESTMODE
    NLX_SEEN(NLX_ADS_TESTMODE);
#endif
#ifdef NLX_ADS_ADMOB
    NLX_SEEN(NLX_ADS_ADMOB);
#endif
#ifdef NLX_ADS_MAX
    NLX_SEEN(NLX_ADS_MAX);
#endif
#ifdef NLX_ANALYZE_FIREBASE
    NLX_SEEN(NLX_ANALYZE_FIREBASE);
#endif
#ifdef NLX_ANALYZE_APPFLYER
    NLX_SEEN(NLX_ANALYZE_APPFLYER);
#endif
#ifdef NLX_DEBUG_NORMAL
    NLX_SEEN(NLX_DEBUG_NORMAL);
#endif
#ifdef NLX_DEBUG_WARNING
    NLX_SEEN(NLX_DEBUG_WARNING);
#endif
#ifdef NLX_DEBUG_ERROR
    NLX_SEEN(NLX_DEBUG_ERROR);
#endif
#ifdef NLX_DEBUG_ASSERT
    NLX_SEEN(NLX_DEBUG_ASSERT);
#endif
#ifdef NLX_ADDRESSABLE
    NLX_SEEN(NLX_ADDRESSABLE);
#endif
#undef NLX_SEEN
    return out;
}
std::set<std::string> StartingBuildSymbols() { return NLXSettingConfig::ParseSymbolList(HEXHORDE_BUILD_SYMBOLS); }

}  // namespace NLX
