// The alert dialog as every part of the program reaches it, and the convenience functions built on it.
// Without a dialog in the root context every question answers "no" and nothing is shown.
#pragma once

#include "foundation/base/objects/IPtr.h"
#include "foundation/core/IReference.h"
#include "foundation/core/ITProvider.h"

#include <string>

namespace Morvellan::Alert {

enum Kind : int32
{
	kWarning = 0,
	kQuestion = 1,
	kInformation = 2
};

struct Request
{
	int32 kind = kWarning;
	std::u16string message;
	// Button 1 is the default button; an empty text means no button.
	std::u16string button1;
	std::u16string button2;
	std::u16string button3;
	bool wantNotAgain = false;
	// Shown instead of the message text when set.
	IPtr<Core::IReference> messageView;
};

struct Response
{
	// -1 no dialog available, 0 closed without a button, 1 to 3 the button chosen.
	int32 answer = -1;
	IPtr<Core::IReference> object;
	bool notAgain = false;
};

class IDialog
{
public:
	static constexpr const char* kComponentName = "Alert::IDialog";
	virtual void run(Response& response, const Request& request) = 0;

protected:
	~IDialog() = default;
};

// Null while nothing is installed; the accessor installs its built-in provider then.
extern Core::ITProvider<IDialog>* dialogProvider;

// Never null.
IDialog* getDialog(bool refresh = false);

// Texts are zero-terminated UTF-16; null stays empty.
void showWarning(const char16_t* message, const char16_t* button1 = nullptr);
void showInformation(const char16_t* message, const char16_t* button1 = nullptr);
// True exactly when button 1 was chosen.
bool confirmWarning(const char16_t* message, const char16_t* button1, const char16_t* button2);
bool askQuestion(const char16_t* message, const char16_t* button1, const char16_t* button2);
// The answer code; notAgain, when given, asks for the check box and receives its state.
int32 showAlert(int32 kind, const char16_t* message, const char16_t* button1, const char16_t* button2,
                const char16_t* button3, bool* notAgain);
int32 showAlert(int32 kind, Core::IReference* messageView, const char16_t* button1, const char16_t* button2,
                const char16_t* button3, bool* notAgain);

} // namespace Morvellan::Alert

namespace Morvellan::Model {

class NoAlertDialog final : public Alert::IDialog
{
public:
	void run(Alert::Response& response, const Alert::Request& request) override;
};

} // namespace Morvellan::Model
