// Deprecated ISO 639 language codes and the codes that replace them: every language subtag that
// the IANA language subtag registry (File-Date 2022-06-28, as shipped by Debian's
// liblangtag-common) marks deprecated with a Preferred-Value. Generated once from that file and
// kept sorted by the deprecated code; older systems still name their locale with some of these.

#include "l10n/l10n.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct CodeAlias {
    std::string_view deprecated;
    std::string_view current;
};

constexpr auto deprecatedCodes = std::to_array<CodeAlias>({
    {"aam", "aas"}, {"adp", "dz"}, {"ajt", "aeb"}, {"asd", "snz"}, {"aue", "ktz"}, {"ayx", "nun"},
    {"bgm", "bcg"}, {"bic", "bir"}, {"bjd", "drl"}, {"blg", "iba"}, {"ccq", "rki"}, {"cjr", "mom"},
    {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"dit", "dif"}, {"drh", "khk"},
    {"drr", "kzk"}, {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gli", "kzk"},
    {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"in", "id"},
    {"iw", "he"}, {"jeg", "oyb"}, {"ji", "yi"}, {"jw", "jv"}, {"kgc", "tdf"}, {"kgh", "kml"},
    {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
    {"kxl", "kru"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lak", "ksp"}, {"lii", "raq"}, {"llo", "ngt"},
    {"lmm", "rmx"}, {"meg", "cir"}, {"mo", "ro"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myd", "aog"},
    {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nns", "nbr"}, {"nnx", "ngv"}, {"nts", "pij"},
    {"nxu", "bpp"}, {"oun", "vaj"}, {"pat", "kxr"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"},
    {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"},
    {"smd", "kmb"}, {"snb", "iba"}, {"tdu", "dtp"}, {"thc", "tpo"}, {"thw", "ola"}, {"thx", "oyb"},
    {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"}, {"tnf", "prs"},
    {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"}, {"xrq", "dmw"},
    {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"}, {"zir", "scv"},
});

static_assert(std::ranges::is_sorted(deprecatedCodes, {}, &CodeAlias::deprecated));

} // namespace

namespace l10n {

QString currentLanguageCode(const QString &code)
{
    const QByteArray latin1 = code.toLatin1();
    const std::string_view key(latin1.constData(), size_t(latin1.size()));
    const auto found = std::ranges::lower_bound(deprecatedCodes, key, {}, &CodeAlias::deprecated);
    if (found == deprecatedCodes.end() || found->deprecated != key)
        return code;
    return QString::fromLatin1(found->current.data(), qsizetype(found->current.size()));
}

} // namespace l10n
