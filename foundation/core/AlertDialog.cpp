// The alert accessor and convenience functions.
#include "foundation/core/AlertDialog.h"

#include "foundation/core/ComponentProvider.h"

namespace Morvellan::Alert {

Core::ITProvider<IDialog>* dialogProvider = nullptr;

IDialog* getDialog(bool refresh)
{
	return Core::accessService<IDialog, Model::NoAlertDialog>(dialogProvider, refresh);
}

namespace {

std::u16string text(const char16_t* value)
{
	return value ? std::u16string(value) : std::u16string();
}

int32 run(Request& request, bool* notAgain)
{
	request.wantNotAgain = notAgain != nullptr;
	Response response;
	getDialog(false)->run(response, request);
	if (notAgain)
		*notAgain = response.notAgain;
	return response.answer;
}

int32 runText(int32 kind, const char16_t* message, const char16_t* button1, const char16_t* button2,
              const char16_t* button3, bool* notAgain)
{
	Request request;
	request.kind = kind;
	request.message = text(message);
	request.button1 = text(button1);
	request.button2 = text(button2);
	request.button3 = text(button3);
	return run(request, notAgain);
}

} // namespace

void showWarning(const char16_t* message, const char16_t* button1)
{
	runText(kWarning, message, button1, nullptr, nullptr, nullptr);
}

void showInformation(const char16_t* message, const char16_t* button1)
{
	runText(kInformation, message, button1, nullptr, nullptr, nullptr);
}

bool confirmWarning(const char16_t* message, const char16_t* button1, const char16_t* button2)
{
	return runText(kWarning, message, button1, button2, nullptr, nullptr) == 1;
}

bool askQuestion(const char16_t* message, const char16_t* button1, const char16_t* button2)
{
	return runText(kQuestion, message, button1, button2, nullptr, nullptr) == 1;
}

int32 showAlert(int32 kind, const char16_t* message, const char16_t* button1, const char16_t* button2,
                const char16_t* button3, bool* notAgain)
{
	return runText(kind, message, button1, button2, button3, notAgain);
}

int32 showAlert(int32 kind, Core::IReference* messageView, const char16_t* button1, const char16_t* button2,
                const char16_t* button3, bool* notAgain)
{
	Request request;
	request.kind = kind;
	request.messageView = messageView;
	request.button1 = text(button1);
	request.button2 = text(button2);
	request.button3 = text(button3);
	return run(request, notAgain);
}

} // namespace Morvellan::Alert

namespace Morvellan::Model {

void NoAlertDialog::run(Alert::Response& response, const Alert::Request&)
{
	response.answer = -1;
	response.object = nullptr;
	response.notAgain = false;
}

} // namespace Morvellan::Model
