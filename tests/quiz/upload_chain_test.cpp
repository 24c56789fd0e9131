// An upload chain that goes while its request is under way and its result popup is open:
// the reply and the tap that still come find nothing of it to run.
#include <gtest/gtest.h>

#include "app/MainMC.h"
#include "platform/net/Http.h"
#include "quiz/ScoreUpload.h"
#include "tests/quiz/QuizTestKit.h"

namespace {

// A client that holds what it is given, as one whose transfer is slow does.
struct HoldingClient : rt::HttpClient {
    std::vector<std::shared_ptr<rt::HttpRequest>> held;
    void start(const std::shared_ptr<rt::HttpRequest>& r) override {
        held.push_back(r);
        r->markStarted(static_cast<int>(held.size()));
    }
    int underWay() const override { return static_cast<int>(held.size()); }
    int transferTimeoutMs() const override { return 60000; }
    void setTransferTimeoutMs(int) override {}
};

TEST(UploadChainLifetime, AChainGoneLeavesNoHandlerOnItsRequestOrItsPopups) {
    using lesson::quiz::UploadChain;
    HoldingClient client;
    auto s = quiztest::session();
    s->runtime().setNet(&client);
    std::string endpoint;
    bool guard = false;
    std::shared_ptr<rt::DisplayObject> slot;
    auto chain = std::make_unique<UploadChain>(s->root(), lesson::quiz::uploadChains().at(0),
                                               endpoint, guard, slot);
    chain->setEndpoint();
    chain->prosesKirimNilai();
    ASSERT_EQ(client.held.size(), 1u);
    std::shared_ptr<rt::HttpRequest> request = client.held[0];
    chain->tampilPopupInfoNilai("Judul", "Pesan", false);
    rt::DisplayObject* ok = nullptr;
    for (auto& c : s->root().children())
        if (auto* b = c->childByName("okBtn")) ok = b;
    ASSERT_TRUE(ok);
    ASSERT_FALSE(ok->handlers(rt::ev::tap).empty());

    chain.reset();
    for (const char* type :
         {rt::ev::httpStatus, rt::ev::complete, rt::ev::ioError, rt::ev::securityError})
        EXPECT_TRUE(request->handlers(type).empty()) << type;
    EXPECT_TRUE(ok->handlers(rt::ev::tap).empty());
    // The reply arrives and the pupil taps OK: nothing of the chain runs any more.
    rt::Event reply;
    reply.type = rt::ev::complete;
    reply.text = R"({"success":true})";
    request->dispatch(reply);
    ok->dispatch(rt::ev::tap);
    EXPECT_TRUE(guard);
}

}  // namespace
