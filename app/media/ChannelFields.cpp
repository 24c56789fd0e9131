/*
 * Holds a fixed table of sound channel field names and hands it out by reference, so callers share
 * one list. It has no logic beyond building the table: listing a name here neither makes a channel
 * nor starts a sound. The entries ascend strictly in byte order, so none occurs twice. That order
 * rests on how the literals are written, since nothing here sorts or checks them.
 */
#include "app/media/ChannelFields.h"

namespace lesson {

// The table is built on the first call, and C++ runs that initialisation once even with several
// threads; later calls return the same vector. The views point at string literals, so they own
// nothing and stay valid. Passing one to Channels, which takes std::string, needs an explicit
// conversion. Byte order puts `audioprofil10` before `audioprofil2`, and `channelbg_sound2` before
// `channelbg_sound_kaidah`, because digits sort below the underscore. The numbering has gaps, such
// as `channelcontoh3` followed by `channelcontoh6`, so the names cannot be produced by counting.
const std::vector<std::string_view>& channelFields() {
    // clang-format off
    static const std::vector<std::string_view> fields = {
    "audioprofil", "audioprofil10", "audioprofil11", "audioprofil2", "audioprofil3",
    "audioprofil4", "audioprofil5", "audioprofil6", "audioprofil7", "audioprofil8",
    "audioprofil9", "bi_channelHasil", "channel_bgstruktur2", "channel_bgstruktur3",
    "channel_bgstruktur4", "channel_bgstruktur5", "channel_bgstruktur6", "channelapaitu",
    "channelbg_contoh", "channelbg_contoh2", "channelbg_contoh3",
    "channelbg_contoh6", "channelbg_contoh7", "channelbg_contoh8", "channelbg_endingkuis",
    "channelbg_fungsi", "channelbg_fungsi3", "channelbg_jenis", "channelbg_jenis2",
    "channelbg_jenis3", "channelbg_jenis31", "channelbg_jenis4", "channelbg_materi",
    "channelbg_materi1", "channelbg_materi2", "channelbg_pengantar", "channelbg_penutup",
    "channelbg_penutup0", "channelbg_penutup2", "channelbg_penutup3", "channelbg_penutup4",
    "channelbg_penutup5", "channelbg_penutup6", "channelbg_penutup7", "channelbg_penutup8",
    "channelbg_rujukan", "channelbg_sound", "channelbg_sound2", "channelbg_sound_kaidah",
    "channelbg_sound_kaidah2", "channelbg_sound_kaidah3", "channelbg_sound_kaidah4",
    "channelbg_sound_kaidah5", "channelbg_sound_unsur", "channelbg_sound_unsur10",
    "channelbg_sound_unsur2", "channelbg_sound_unsur3", "channelbg_sound_unsur4",
    "channelbg_sound_unsur5", "channelbg_sound_unsur6", "channelbg_sound_unsur7",
    "channelbg_sound_unsur8", "channelbg_sound_unsur9", "channelbg_tujuan", "channelbg_tujuan2",
    "channelbg_tujuan3", "channelbg_tujuan4", "channelbg_tujuan5", "channelbg_tujuan6",
    "channelbgkuis41", "channelbgkuis42", "channelbgkuis43", "channelbgkuis5",
    "channelbgkuispengantar", "channelbglkpd", "channelbglkpd2", "channelbglkpd3",
    "channelcontoh", "channelcontoh2", "channelcontoh3", "channelcontoh6", "channelfungsi",
    "channelfungsi3", "channelintro", "channeljenis", "channeljenis2", "channeljenis3",
    "channeljenis31", "channeljenis4", "channelkaidah", "channelkaidah2", "channelkaidah3",
    "channelkaidah4", "channelkaidah5", "channelkuis1", "channelkuis2", "channelkuis3",
    "channellkpd", "channellkpd2", "channelmotivasi", "channelpengantar", "channelpengertian",
    "channelpengertian2", "channelpenutup", "channelpenutup2", "channelpenutup3",
    "channelpenutup4", "channelpenutup5", "channelpenutup6", "channelpenutup7",
    "channelpenutup8", "channelquiz", "channelsalam", "channelstruktur", "channelstruktur2",
    "channelstruktur2_1", "channelstruktur3", "channelstruktur4", "channelstruktur5",
    "channelstruktur6", "channeltujuan", "channeltujuan2", "channeltujuan3", "channeltujuan4",
    "channeltujuan5", "channeltujuan6", "channelunsur1", "channelunsur10", "channelunsur2",
    "channelunsur3", "channelunsur4", "channelunsur5", "channelunsur6", "channelunsur7",
    "channelunsur8", "channelunsur9", "kuis1_channelHasil", "kuis2_channelHasil",
    "kuis_channelHasil",
    };
    // clang-format on
    return fields;
}

}  // namespace lesson
