// HVNR100's texts as its tests expect them, declared once for every table that checks
// them (its own tests and the fault table of tests/).
#pragma once

#include <string>

namespace hvn::hvnr100 {

inline const std::string kStartMsg = "開句解析処理を開始します";
inline const std::string kEndMsg = "開句解析処理が終了しました";
inline const std::string kAbendMsg = "開句解析処理が異常終了しました";
inline const std::string kMsg01 = "★開句数が３の倍数ではありません★";
inline const std::string kPrompt = "Enter keyを押してください : ";  // lower-case k at both ends
inline const std::string kLoggedStart = "HVNR100 " + kStartMsg + "\n";

// The lines a failed file operation shows, each followed by the file's status.
inline const std::string kInFileOpenError = "IN-FILE OPEN ERROR ";
inline const std::string kOtFileOpenError = "OT-FILE OPEN ERROR ";
inline const std::string kOtFileWriteError = "OT-FILE WRITE ERROR ";

}  // namespace hvn::hvnr100
