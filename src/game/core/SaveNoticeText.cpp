/*
 * Builds the text of one notice from a list of damaged save files. Compose gives each file a
 * paragraph: WhatIsIn puts its contents into words, and the file's movedTo and keptInPlace values
 * pick one of three endings. The caller chooses the language, and an empty list gives an empty
 * string.
 */
#include "game/core/SaveNoticeText.h"

#include "game/core/SaveData.h"

namespace Velmora {

std::string SaveNoticeText::WhatIsIn(const std::string& path, bool japanese) {
    struct Entry {
        const char* path;
        const char* ja;
        const char* en;
    };
    static const Entry kEntries[] = {
        {SaveFile::Mny, "メダル", "medals"},
        {SaveFile::Ply, "進行状況（キャラクター・免許・レッスン・ミッション）",
         "progress (character, licence, lessons, missions)"},
        {SaveFile::Loc, "プレイヤーと車の位置", "positions of the player and the cars"},
        {SaveFile::Tim, "レッスンとコースの時計", "lesson and course clocks"},
        {SaveFile::Default, "起動回数と車の初期位置", "start count and car home places"},
    };
    for (const Entry& e : kEntries)
        if (path == e.path) return japanese ? e.ja : e.en;
    // A path with no table row is returned as it is, so the notice still names the file in some
    // form.
    return path;
}

std::string SaveNoticeText::Compose(const std::vector<kit::DamagedFile>& files, const std::filesystem::path& dataDir,
                                    bool japanese) {
    if (files.empty()) return {};
    std::string text = japanese ? "保存データの一部を読み込めませんでした。" : "Some saved data could not be read.";
    for (const kit::DamagedFile& f : files) {
        const std::string what = WhatIsIn(f.path, japanese);
        // Labels do not wrap: paths get lines of their own.
        text += "\n\n";
        // movedTo is tested first, so it decides the wording even if keptInPlace is also set. The
        // last branch names no location because neither value gives one.
        if (!f.movedTo.empty()) {
            const std::string kept = (dataDir / f.movedTo).string();
            text += japanese ? "・" + what + "を最初からにしました。元のファイルの保管先:\n　" + kept
                             : "- Reset: " + what + ". The old file is kept as\n   " + kept;
        } else if (f.keptInPlace) {
            const std::string at = (dataDir / f.path).string();
            text += japanese ? "・" + what + "はこの回は最初からです。次のファイルはそのまま残し、上書きしません:\n　" + at
                             : "- Started fresh this time: " + what + ". This file is left as it is\n   and nothing is saved over it: " + at;
        } else {
            text += japanese ? "・" + what + "を最初からにしました。" : "- Reset: " + what + ".";
        }
    }
    return text;
}

} // namespace Velmora
