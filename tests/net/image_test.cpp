// Pictures from web addresses and from bytes: the loader over real HTTPS, and the decoder's
// refusal of pictures too large to decode.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include "platform/net/CurlHttpClient.h"
#include "platform/net/DecodePool.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/Json.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/TestServer.h"
#include "tests/platform/MiniPlayer.h"

namespace {

using nettest::settle;

// Paths on the test server. A cover is posted to the first and fetched by appending the name the
// server returned to the second, so the second has to keep its trailing slash.
const std::string kUpload = "/server_api/cerita/upload_cover.php";
const std::string kCovers = "/server_api/cerita/uploads/cover/";

// Encodes a picture of one colour in memory. The format is passed to save() by name because a
// QBuffer has no file suffix to take it from.
std::string encodedOf(int w, int h, const char* format) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 90));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes.toStdString();
}
std::string pngOf(int w, int h) {
    return encodedOf(w, h, "PNG");
}

// The CRC-32 that PNG puts after each chunk, bit by bit: the register starts as all ones and is
// complemented at the end.
uint32_t crc32(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    // Read as unsigned char, since a signed byte above 0x7F would spread its sign over the upper
    // bits of c.
    for (unsigned char b : data) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // polynomial is mixed in only for a 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Four bytes, highest first, as PNG stores its integers: 64 becomes 00 00 00 40 in hex.
std::string be32(uint32_t v) {
    std::string s(4, '\0');
    qToBigEndian(v, s.data());
    return s;
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND thus
// has length 0 and the checksum of its four letters.
std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// A small, valid PNG whose header claims w x h pixels: a decompression bomb when large.
std::string pngClaiming(uint32_t w, uint32_t h) {
    // The last five header bytes contain zeros, so their length is given; without it the string
    // would end after the second byte. With the two sizes they make the 13 bytes of an IHDR.
    std::string ihdr = be32(w) + be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
    // One row of zeros, compressed; qCompress puts a 4-byte length before the zlib data.
    QByteArray row(static_cast<int>(std::min<uint32_t>(w, 65536) * 3 + 1), '\0');
    // The row has one filter byte and three bytes per pixel, 193 bytes for w = 64, and stops
    // growing at w = 65536. There is one row whatever h says, which keeps the file small.
    std::string idat = qCompress(row).mid(4).toStdString();
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
           chunk("IEND", "");
}

// The limit is on the area, not on a side: 8192 x 8192 and 16384 x 4096 are both exactly 67108864
// pixels and pass, while one more column or row is refused.
TEST(DecodeImage, RefusesPicturesLargerThanTheLimitBeforeDecodingThem) {
    struct Case {
        uint32_t w, h;
        bool tooLarge;
    } cases[] = {{100000, 100000, true}, {8193, 8192, true},   {16384, 4097, true},
                 {8192, 8192, false},    {16384, 4096, false}, {64, 48, false}};
    for (auto& c : cases) {
        rt::DecodedImage d = rt::decodeImage(QByteArray::fromStdString(pngClaiming(c.w, c.h)));
        // The pictures within the limit may still fail to decode, as they carry a single row of
        // data. So only a refusal that gives the size as its reason counts here.
        bool refusedForSize = !d.image && d.error.find("too large") != std::string::npos;
        EXPECT_EQ(refusedForSize, c.tooLarge) << c.w << " x " << c.h << ": " << d.error;
        if (c.tooLarge) {
            // Refused on the header's size alone: no picture, and the reason names the
            // size the header claims, not a failure of decoding.
            EXPECT_EQ(d.image, nullptr);
            EXPECT_EQ(d.error, "picture too large: " + std::to_string(c.w) + " x " +
                                   std::to_string(c.h) + " pixels (at most 67108864)");
        }
    }
}

// A JPEG whose frame header claims 60000 x 60000 pixels is refused in the same way.
TEST(DecodeImage, RefusesAJpegClaimingAnAbsurdSize) {
    // A real JPEG is encoded first and then altered in place, so that only the size in its header
    // is untrue.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buf, "JPEG"));
    // FF C0 marks the frame header of a baseline JPEG. indexOf gives -1 when it is absent, and the
    // assertion then stops the test before anything is written at a wrong offset.
    qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // Marker (2 bytes), segment length (2) and sample precision (1) come before the height, hence
    // + 5; the width follows two bytes later.
    qToBigEndian<quint16>(60000, jpeg.data() + sof + 5);  // height, then width
    qToBigEndian<quint16>(60000, jpeg.data() + sof + 7);
    rt::DecodedImage d = rt::decodeImage(jpeg);
    EXPECT_FALSE(d.image);
    EXPECT_NE(d.error.find("too large: 60000 x 60000"), std::string::npos) << d.error;
}

// With IgnoreAspectRatio the result is the box itself, so 400 x 100 becomes 180 x 135 although its
// height was below the box's: exceeding one side is enough. With KeepAspectRatio the longer side
// decides: 800 x 400 shrinks by 260/800 to 260 x 130.
TEST(DecodeImage, APictureLargerThanTheBoxIsDecodedScaledDownToIt) {
    struct Case {
        const char* format;
        int w, h;
        rt::DecodeFit fit;
        QSize size;
    } cases[] = {
        {"png", 640, 480, {QSize(180, 135), Qt::IgnoreAspectRatio}, QSize(180, 135)},
        {"jpeg", 640, 480, {QSize(180, 135), Qt::IgnoreAspectRatio}, QSize(180, 135)},
        {"png", 400, 100, {QSize(180, 135), Qt::IgnoreAspectRatio}, QSize(180, 135)},
        {"png", 800, 400, {QSize(260, 260), Qt::KeepAspectRatio}, QSize(260, 130)},
        {"jpeg", 300, 600, {QSize(260, 260), Qt::KeepAspectRatio}, QSize(130, 260)},
        // A smaller one keeps its size, whichever way it fits.
        {"png", 120, 90, {QSize(180, 135), Qt::IgnoreAspectRatio}, QSize(120, 90)},
        {"png", 64, 200, {QSize(260, 260), Qt::KeepAspectRatio}, QSize(64, 200)},
        // No box: at most 2048 on the longer side.
        {"jpeg", 4096, 1024, {}, QSize(2048, 512)},
    };
    for (auto& c : cases) {
        std::string bytes = encodedOf(c.w, c.h, std::string(c.format) == "png" ? "PNG" : "JPEG");
        rt::DecodedImage d = rt::decodeImage(QByteArray::fromStdString(bytes), c.fit);
        ASSERT_TRUE(d.image) << d.error;
        EXPECT_EQ(d.image->size(), c.size) << c.format << " " << c.w << " x " << c.h;
    }
}

TEST(DecodeImage, DecodesRealPicturesAndRefusesWhatIsNone) {
    rt::DecodedImage ok = rt::decodeImage(QByteArray::fromStdString(pngOf(64, 48)));
    ASSERT_TRUE(ok.image) << ok.error;
    EXPECT_EQ(ok.image->size(), QSize(64, 48));

    // A PNG cut short is refused (a JPEG cut short shows as far as it goes).
    std::string png = pngOf(200, 150);
    // At 40 bytes the PNG ends just after its signature (8) and header chunk (25). Without its
    // last 20 bytes it lacks the 12 of IEND and 8 of the chunk before.
    for (std::string bad : {std::string(), std::string("<html>404</html>"), png.substr(0, 40),
                            png.substr(0, png.size() - 20)}) {
        rt::DecodedImage d = rt::decodeImage(QByteArray::fromStdString(bad));
        EXPECT_FALSE(d.image) << bad.size() << " bytes";
        EXPECT_FALSE(d.error.empty());
    }
}

class Images : public nettest::WithTestServer {
protected:
    // Uploads the bytes as a cover and returns the name the server gave them.
    std::string upload(const std::string& bytes) {
        // The name is always sampul.png, whatever the bytes are, so the server sees an accepted
        // file type even for a bomb.
        auto r = rt::HttpRequest::upload(s_server->url(kUpload), {"file", "sampul.png", bytes},
                                         {{"filename", "sampul.png"}});
        nettest::Reports rep;
        rep.attach(*m_player.runtime, *r);
        m_client.start(r);
        settle(m_client);
        // A reply without a filename gives an empty string, so a test that depends on the upload
        // should check the name first.
        return rt::parseJson(rep.text).value.value("filename", "");
    }

    // What one load reported. kind stays empty when neither event came; image is set only by
    // complete, text only by ioError.
    struct Outcome {
        std::string kind;  // "complete" or "ioError"
        std::shared_ptr<const QImage> image;
        std::string text;
    };

    Outcome load(const std::string& url) {
        Outcome out;
        auto loader = std::make_shared<rt::ImageLoader>(*m_player.runtime);
        m_player.bind(*loader, rt::ev::complete, "done", [&](rt::Event& e) {
            out.kind = "complete";
            // any_cast needs this exact type, const included, and throws for any other.
            out.image = std::any_cast<std::shared_ptr<const QImage>>(e.data);
        });
        m_player.bind(*loader, rt::ev::ioError, "failed", [&](rt::Event& e) {
            // Appended, not assigned: two errors would read "ioErrorioError" and an error after a
            // picture "completeioError", so comparing kind also shows that the loader reported
            // once.
            out.kind += "ioError";
            out.text = e.text;
        });
        loader->load(url);
        // A load goes through the decode pool as well as the network, so both are handed to
        // settle, unlike in upload().
        settle(m_client, &m_player.runtime->decodePool());
        return out;
    }

    // Declared before m_player so that it is destroyed after it, as the runtime holds a pointer to
    // it. Its initializer reads s_server, which must therefore exist before SetUp runs.
    rt::CurlHttpClient m_client{{s_server->caFile()}};
    // The player whose loaders these are: it loads through m_client.
    MiniPlayer m_player;
    void SetUp() override {
        WithTestServer::SetUp();
        m_player.runtime->setNet(&m_client);
    }
};

TEST_F(Images, ALoaderGivesTheDecodedPicture) {
    std::string name = upload(pngOf(64, 48));
    ASSERT_FALSE(name.empty());
    Outcome cover = load(s_server->url(kCovers + name));
    ASSERT_EQ(cover.kind, "complete") << cover.text;
    EXPECT_EQ(cover.image->size(), QSize(64, 48));

    // The placeholder was not uploaded by this test, so its size is not assumed, only that a
    // picture came.
    Outcome placeholder = load(s_server->url(kCovers + "no-image.png"));
    ASSERT_EQ(placeholder.kind, "complete") << placeholder.text;
    EXPECT_FALSE(placeholder.image->isNull());
}

// Three ways to fail with one event: a size over the limit, an HTTP status, and a page that
// arrives but cannot be decoded. The text has to tell them apart.
TEST_F(Images, ABombAMissingCoverOrAPageThatIsNoPictureIsAnIoError) {
    std::string bomb = upload(pngClaiming(100000, 100000));
    ASSERT_FALSE(bomb.empty());
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {{kCovers + bomb, "too large"},
                 {kCovers + "cover_999_00000000.png", "404"},
                 {"/server_api/cerita/get_cerita.php", "not a picture"}};
    for (auto& c : cases) {
        Outcome o = load(s_server->url(c.path));
        EXPECT_EQ(o.kind, "ioError") << c.path;
        EXPECT_FALSE(o.image);
        EXPECT_NE(o.text.find(c.says), std::string::npos) << c.path << ": " << o.text;
    }
}

TEST_F(Images, ALoaderThatIsGoneWhenItsPictureArrivesIsLeftAlone) {
    std::string name = upload(pngOf(64, 48));
    // The delay keeps the answer from arriving before the loader is released below.
    s_server->next({{"path", kCovers + name}, {"delayMs", 200}});
    int calls = 0;
    auto loader = std::make_shared<rt::ImageLoader>(*m_player.runtime);
    m_player.bind(*loader, rt::ev::complete, "count", [&](rt::Event&) { ++calls; });
    loader->load(s_server->url(kCovers + name));
    // The binding kept by m_player does not own its target, so this drops the test's only
    // reference.
    loader.reset();
    // The transfer is still waited for; otherwise zero calls could just mean that the answer was
    // not there yet.
    settle(m_client, &m_player.runtime->decodePool());
    EXPECT_EQ(calls, 0);
}

}  // namespace
