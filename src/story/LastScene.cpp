/*
 * Waits two and a half seconds after waking, then finds the dialog under Dialogs, gives it its
 * story and switches the holder on.
 */
#include "story/LastScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "story/myDialogSystem.h"

void LastScene::Describe(dt::Meta<LastScene>& m) {
  m.field("Dialogs", &LastScene::Dialogs);
  m.method("ShowDialog", &LastScene::ShowDialog);
}

void LastScene::Awake() {
  Invoke("ShowDialog", kDialogDelay);
}

void LastScene::ShowDialog() {
  dt::GameObject* holder = Dialogs.get();
  myDialogSystem* dialog = holder ? holder->GetComponentInChildren<myDialogSystem>(true) : nullptr;
  if (!dialog) {
    if (!reported_)
      dt::Log::Error("LastScene on '" + gameObject().Path() + "': no dialog under Dialogs");
    reported_ = true;
    return;
  }
  // The story is asked for before the holder goes active, so the dialog's OnEnable sees
  // storyAsked_ set and leaves its own opening story alone.
  dialog->StoryToShow(kStory);
  holder->SetActive(true);
}

REGISTER_COMPONENT(LastScene);
