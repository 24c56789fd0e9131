#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Events.h"
#include "platform/net/Http.h"

namespace rt {
class DisplayObject;
}

namespace lesson {
class MainMC;
}

namespace lesson::quiz {

// Numbers as the recaps, the popups and the form show them: a score as a whole number
// ("80", "0"), the average with two decimals, rounded ("66.67", "0.00").
std::string scoreText(double v);
std::string averageText(double v);

// A root field as the pupil reads it: an identity text as stored ("-" while the run has
// not set it), a score as a whole number, `hasil_rata2` with two decimals.
std::string shownField(const MainMC& root, const std::string& field);
// A root field as it is sent: the same, but an unset identity is the empty text.
std::string sentField(const MainMC& root, const std::string& field);

// Everything in which the diagnostic and the evaluation upload differ. Texts hold
// "{field}" for a root field; the start lines also "{POST}", the encoded form.
struct UploadChainSpec {
    const char* suffix;         // of every operation and handler: "" or "2"
    const char* recapScreen;    // the label it is sent from
    const char* endpointField;  // the field that holds the address
    const char* path;           // of the endpoint, after the server's base address
    const char* guardField;     // true while a request is under way
    const char* sendButton;
    // The form, in the order sent: the form's name and the root field it carries.
    std::vector<std::pair<const char*, const char*>> form;
    std::vector<std::string> confirmation;  // lines of the confirmation's message
    std::vector<std::string> success;       // lines of the success popup's message
    std::vector<std::string> startLines;    // debug lines before the request starts
    const char* statusLabel;                // debug label of the HTTP status
    const char* replyLabel;                 // debug label above the reply's text
    const char* endScreen;                  // shown after the success popup's OK
    const char* channelAfterMove;           // stopped after that move
    bool channelEmptied;                    // and then forgotten
};

// The two chains: diagnostic first, then evaluation.
const std::vector<UploadChainSpec>& uploadChains();

// One upload chain: the send button opens a confirmation; its OK posts the form; the
// reply, or the request's failure, is shown in a result popup; the OK of the success
// popup leads to the end screen.
class UploadChain {
public:
    UploadChain(MainMC& root, const UploadChainSpec& spec, std::string& endpoint, bool& guard,
                std::shared_ptr<rt::DisplayObject>& popupSlot);
    // Its handlers reach into it, and it into its owner's fields: it stays where it is made.
    UploadChain(const UploadChain&) = delete;
    UploadChain& operator=(const UploadChain&) = delete;
    UploadChain(UploadChain&&) = delete;
    UploadChain& operator=(UploadChain&&) = delete;

    const UploadChainSpec& spec() const { return m_spec; }
    // The chain's name for an operation: "prosesKirimNilai" + "2".
    std::string name(const char* op) const { return std::string(op) + m_spec.suffix; }

    // The recap screen's part: the endpoint from the build's base address, the guard
    // cleared, the send button enabled (its binding is the screen table's).
    void setEndpoint();
    void clearGuard() { m_guard = false; }
    void setSendEnabled(bool on);

    void konfirmasiKirimNilai();
    void tampilPopupKonfirmasiNilai(const std::string& title, const std::string& message);
    void prosesKirimNilai();
    void nilaiHttpStatus(rt::Event& e);
    void nilaiBerhasilResponse(rt::Event& e);
    void nilaiGagalIO(rt::Event& e);
    void nilaiGagalSecurity(rt::Event& e);
    void cleanupLoaderNilai();
    void tampilPopupInfoNilai(const std::string& title, const std::string& message, bool sukses);
    void tutupPopupInfoNilai(rt::Event& e);
    void cleanupRekapNilai();

    std::string confirmationMessage() const;
    std::string successMessage() const;
    rt::Form form() const;
    // The request under way, or nullptr.
    const std::shared_ptr<rt::HttpRequest>& loader() const { return m_loader; }
    // `kirimSukses` of a result popup that is open; false for any other object.
    bool kirimSukses(const rt::DisplayObject* popup) const;
    void report(nlohmann::json& out) const;

private:
    std::shared_ptr<rt::DisplayObject> makePopup(const std::string& title,
                                                 const std::string& message);
    // What every failure of the request does first: handlers off, guard clear, button on.
    void requestFailed();

    MainMC& m_root;
    const UploadChainSpec& m_spec;
    std::string& m_endpoint;
    bool& m_guard;
    std::shared_ptr<rt::DisplayObject>& m_popupSlot;
    std::shared_ptr<rt::HttpRequest> m_loader{};  // held, or its reports go nowhere
    // The request's four handlers, in the order they are bound.
    std::array<rt::Binding, 4> m_loaderBindings{};
    // `prosesKirimNilai` on the OK of this chain's confirmation.
    rt::Binding m_confirmOk{};
    // An open result popup, its `kirimSukses`, and `tutupPopupInfoNilai` on its OK.
    struct Result {
        std::weak_ptr<rt::DisplayObject> popup;
        bool sukses = false;
        rt::Binding ok;
    };
    std::vector<Result> m_results{};
};

// The root's part for the score uploads: their fields under the lesson's names, and the
// two chains.
class ScoreUploads {
public:
    explicit ScoreUploads(MainMC& root);
    // The chains hold references into these fields: they stay where they are made.
    ScoreUploads(const ScoreUploads&) = delete;
    ScoreUploads& operator=(const ScoreUploads&) = delete;
    ScoreUploads(ScoreUploads&&) = delete;
    ScoreUploads& operator=(ScoreUploads&&) = delete;

    std::string API_SAVE_NILAI1{};
    std::string API_SAVE_NILAI{};
    bool sedangKirimNilai = false;
    bool sedangKirimNilai2 = false;
    // The open confirmation, shared by both chains.
    std::shared_ptr<rt::DisplayObject> popupKirim{};

    UploadChain& diagnostic() { return *m_chains.at(0); }
    UploadChain& evaluation() { return *m_chains.at(1); }
    const std::vector<std::unique_ptr<UploadChain>>& chains() const { return m_chains; }
    void report(nlohmann::json& out) const;

private:
    std::vector<std::unique_ptr<UploadChain>> m_chains;
};

}  // namespace lesson::quiz
