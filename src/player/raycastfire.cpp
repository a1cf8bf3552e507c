/*
 * Fires a weapon's hit-scan shots and melee strikes and applies their results: push, damage, hit
 * mark, tracer and surface impact. Update aims once a frame, storing the spread shot in ray and
 * the unspread direction in fwrd, and colours the crosshair from the same ray. A later fire call
 * casts that stored ray through Bullet for each projectile, so Update has to run before the first
 * shot. Melee goes its own way, with a short ray straight from the transform and damage sent as a
 * message. Either kind of damage may destroy what was hit, so the target is held by a Ref and
 * checked again before its impact is placed.
 */
#include "player/raycastfire.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kits/Health.h"
#include "platform/kits/HitBox.h"
#include "platform/kits/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "player/HeadZone.h"
#include "player/HitMarker.h"
#include "player/weaponselector.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

using dt::Vector3;

namespace {
constexpr float kPausedScale = 0.1f;
constexpr float kMeleeRange = 3;
constexpr float kMeleeSpread = 0.1f;
constexpr float kMeleeForce = 500;
constexpr float kMeleeDamage = 50;
constexpr float kCrosshairSwell = 1.5f;
constexpr float kCrosshairTime = 0.15f;
constexpr float kHeadShotDamage = 100;
const dt::Color kTargetColor{1, 0, 0, 1};
const dt::Color kNoTargetColor{0, 1, 0, 1};

// Prefers the collider's own object, because tags, HitBox and HeadZone are read directly from the
// result. Null when neither reference resolves, which callers have to check.
dt::GameObject* HitObject(const dt::RaycastHit& h) {
  if (dt::Collider* c = h.collider.get()) return &c->gameObject();
  if (dt::Transform* t = h.transform.get()) return &t->gameObject();
  return nullptr;
}
}  // namespace

void raycastfire::Describe(dt::Meta<raycastfire>& m) {
  m.field("force", &raycastfire::force);
  m.field("damage", &raycastfire::damage);
  m.field("range", &raycastfire::range);
  m.field("mask", &raycastfire::mask);
  m.field("projectilecount", &raycastfire::projectilecount);
  m.field("inaccuracy", &raycastfire::inaccuracy);
  m.field("lineprefab", &raycastfire::lineprefab);
  m.field("currentmuzzle", &raycastfire::currentmuzzle);
  m.field("impactnormal", &raycastfire::impactnormal);
  m.field("impactconcrete", &raycastfire::impactconcrete);
  m.field("impactwood", &raycastfire::impactwood);
  m.field("impactblood", &raycastfire::impactblood);
  m.field("impactwater", &raycastfire::impactwater);
  m.field("impactmetal", &raycastfire::impactmetal);
  m.field("impactglass", &raycastfire::impactglass);
  m.field("impactmelee", &raycastfire::impactmelee);
  m.field("impactnodecal", &raycastfire::impactnodecal);
  m.field("crossHire", &raycastfire::crossHire);
  m.field("hitMarker", &raycastfire::hitMarker);
  m.method("fire", &raycastfire::fire);
  m.method("fireMelee", &raycastfire::fireMelee);
  // The melee weapon object carries a hit-scan of its own, so the strike lands here.
  m.message("melee", &raycastfire::fireMelee);
}

void raycastfire::OnEnable() {
  inventory = gameObject().world().FindObjectOfType<weaponselector>();
}

// Gives the crosshair's centre as a fraction of the canvas: on a 1280 by 720 canvas, a centre at
// (960, 360) becomes (0.75, 0.5). Without a crosshair or a usable canvas size it falls back to the
// middle of the view.
dt::Vector3 raycastfire::CrosshairViewport() {
  // The aim assists move the crosshair onto their target: the shot follows it.
  dt::Image* cross = crossHire.get();
  if (!cross) return {0.5f, 0.5f, 0};
  const dt::GameObject& go = cross->gameObject();
  // The parent canvas is searched for again only when a different crosshair image is assigned.
  if (canvasOf_.get() != cross) {
    canvasOf_ = cross;
    canvas_ = go.GetComponentInParent<dt::Canvas>();
  }
  const dt::Canvas* canvas = canvas_.get();
  const dt::Vector2 size = canvas ? canvas->size() : dt::Canvas::DefaultSize();
  if (size.x <= 0 || size.y <= 0) return {0.5f, 0.5f, 0};
  const dt::Vector2 c = dt::UIRect::CanvasRectOf(go).center();
  return {c.x / size.x, c.y / size.y, 0};
}

// Finds the world point under the crosshair, or the point at full range along the view ray when
// nothing is hit. Returns false with no main camera, leaving the point unset, and Update then
// keeps the weapon's own forward.
bool raycastfire::CrosshairPoint(Vector3* point) {
  if (!view_) view_ = dt::Camera::main(world());
  const dt::Camera* cam = view_.get();
  if (!cam) return false;
  const dt::Ray through = cam->ViewportPointToRay(CrosshairViewport());
  dt::RaycastHit centre;
  *point = dt::Physics::Raycast(through, &centre, range, mask)
               ? centre.point
               : through.origin + through.direction * range;
  return true;
}

void raycastfire::Update() {
  dt::Transform& t = transform();
  fwrd = t.forward();
  // The hit-scan rides on the weapon, which sits elsewhere at the hip than aimed: the shot
  // heads for the point under the crosshair so that both poses hit what the player sees.
  Vector3 point;
  if (CrosshairPoint(&point)) {
    const Vector3 toPoint = point - t.position();
    // A point within about a millimetre of the weapon gives no dependable direction, so forward is
    // kept.
    if (toPoint.sqrMagnitude() > 1e-6f) fwrd = toPoint.normalized();
  }
  const float u1 = dt::Random::Range(-inaccuracy, inaccuracy);
  const float u2 = dt::Random::Range(-inaccuracy, inaccuracy);
  // Only the ray carries the spread. The push on a struck body uses the unspread fwrd.
  ray = dt::Ray(t.position(), fwrd + t.up() * u1 + t.right() * u2);

  if (dt::Image* cross = crossHire.get()) {
    // Tests the very ray the next shot will use, spread included, and writes to hit2 so that the
    // last shot's hit is left alone.
    const dt::GameObject* target =
        dt::Physics::Raycast(ray, &hit2, range, mask) ? HitObject(hit2) : nullptr;
    cross->color =
        target && target->GetComponentInParent<dt::Health>() ? kTargetColor : kNoTargetColor;
  }
}

void raycastfire::OnDestroy() {
  // The stand-in attacker is this weapon's own helper, not part of the scene.
  if (dt::GameObject* a = attacker_.get()) gameObject().world().Destroy(a);
}

void raycastfire::fire() {
  // Slow motion at a tenth of normal speed or faster still fires; anything slower counts as
  // paused.
  if (worldTime().timeScale < kPausedScale) return;
  for (int i = 0; i < projectilecount; ++i) Bullet();
}

dt::GameObject* raycastfire::Attacker() {
  // One stand-in for every shot of this weapon, instead of a new object per bullet.
  if (!attacker_) attacker_ = &gameObject().world().CreateObject("shotAttacker");
  return attacker_.get();
}

void raycastfire::Bullet() {
  if (weaponselector* inv = inventory.get())
    if (dt::GameObject* aim = inv->AIM.get()) {
      // The callback runs after the swell has finished, when the crosshair object may be gone, so
      // it holds a Ref and not the raw pointer.
      dt::Ref<dt::GameObject> swelling = aim;
      dt::Tween::ScaleTo(*aim, Vector3::one() * kCrosshairSwell, kCrosshairTime)
          .OnComplete([swelling] {
            if (dt::GameObject* go = swelling.get())
              dt::Tween::ScaleTo(*go, Vector3::one(), kCrosshairTime);
          });
    }

  // A miss ends here: the crosshair still swells, but no tracer is drawn.
  if (!dt::Physics::Raycast(ray, &hit, range, mask)) return;
  dt::GameObject* target = HitObject(hit);
  if (!target) return;
  dt::Ref<dt::GameObject> struck = target;

  if (dt::Rigidbody* body = hit.rigidbody.get()) body->AddForceAtPosition(fwrd * force, hit.point);
  dt::Ref<dt::Health> health = target->GetComponentInParent<dt::Health>();
  // A friend or a shielded agent takes no wound, so no hit is marked on him.
  const dt::HitBox* shield = target->GetComponent<dt::HitBox>();
  // Worked out before any damage is dealt, since the shield and the target may not outlive it.
  const bool wounds = health && !(shield && (shield->Friendly() || shield->Invincible()));
  const bool head = target->GetComponent<HeadZone>() != nullptr;
  if (dt::Health* h = health.get()) {
    const GameManager& gm = GameManager::Of(world());
    if (gm.isAutoAim) h->autoaimhit = true;
    if (head) HeadShot(*h);
  }
  // The Ref is read again because the head shot's damage may already have destroyed the Health. A
  // head hit on a weapon with damage 40 sends 100 first and then 40.
  if (dt::Health* h = health.get()) h->Damage(damage, hit.point, Vector3::zero(), 0, Attacker());
  if (wounds)
    if (HitMarker* mark = hitMarker.get()) mark->Hit(head);

  if (lineprefab) {
    dt::Transform& t = transform();
    if (dt::GameObject* line =
            gameObject().world().Instantiate(*lineprefab, t.position(), t.rotation())) {
      if (dt::LineRenderer* lr = line->GetComponentInChildren<dt::LineRenderer>()) {
        // Both ends of the tracer are set below, so the line needs at least two positions.
        if (lr->positionCount() < 2) lr->SetPositionCount(2);
        const dt::GameObject* from = currentmuzzle.get();
        if (!from && !reportedMuzzle_) {
          reportedMuzzle_ = true;
          dt::Log::Error("raycastfire on '" + gameObject().Path() +
                         "': no currentmuzzle; tracers start at the hit-scan");
        }
        lr->SetPosition(0, from ? from->transform().position() : t.position());
        lr->SetPosition(1, hit.point);
      }
    }
  }

  // Damage may have destroyed the target.
  if (!struck) return;
  // A squad agent on the player's side, or one still shielded, shows no wound.
  if (const dt::HitBox* box = struck->GetComponent<dt::HitBox>())
    if (box->Friendly() || box->Invincible()) return;
  if (struck->CompareTag("MachineGun")) ShowDamagedGun(*struck);
  // A tag that ImpactFor doesn't know, \"MachineGun\" among them, yields null, and PlaceImpact
  // then places nothing.
  PlaceImpact(ImpactFor(struck->tag()), hit);
}

// Swaps a gun that still has health to its damaged look by showing its first child and hiding its
// own renderer. Further hits repeat the swap with the same result.
void raycastfire::ShowDamagedGun(dt::GameObject& gun) {
  const dt::HitBox* box = gun.GetComponentInParent<dt::HitBox>();
  if (!box || box->HealthLeft() <= 0) return;
  const auto& parts = gun.transform().children();
  if (!parts.empty()) parts.front()->gameObject().SetActive(true);
  if (dt::Renderer* look = gun.GetComponent<dt::Renderer>()) look->SetEnabled(false);
}

void raycastfire::HeadShot(dt::Health& health) {
  // Counted once per enemy; every head hit still takes the extra damage.
  const bool first = !health.headhitt;
  health.headhitt = true;
  health.Damage(kHeadShotDamage, hit.point, fwrd * force, 0, Attacker());
  // From here on the Health is not touched, as the damage above may have destroyed it. Two head
  // hits on one enemy send 200 extra damage but raise headShootBonus by 1.
  if (!first) return;
  GameManager& gm = GameManager::Of(world());
  gm.headShootBonus += 1;
  if (gm.isAutoHeadShoot) {
    Preferences& prefs = Preferences::Of(world());
    prefs.SetAutoHeadShoot(prefs.AutoHeadShoot() - 1);
  }
}

// Tags are matched exactly, including case, so \"Wood\" finds a template and \"wood\" does not.
const dt::Template* raycastfire::ImpactFor(std::string_view tag) const {
  if (tag == "Untagged" || tag == "grass") return impactnormal;
  if (tag == "concrete") return impactconcrete;
  if (tag == "Wood") return impactwood;
  if (tag == "HitBox") return impactblood;
  if (tag == "water") return impactwater;
  if (tag == "metal") return impactmetal;
  if (tag == "glass") return impactglass;
  if (tag == "nodecal") return impactnodecal;
  return nullptr;
}

void raycastfire::PlaceImpact(const dt::Template* impact, const dt::RaycastHit& at) {
  dt::GameObject* surface = HitObject(at);
  if (!impact || !surface) return;
  const float turn = static_cast<float>(dt::Random::Range(-90, 90));
  // The right-hand turn applies first, spinning the impact about its own up axis for variety, and
  // the left-hand one then tilts that axis onto the surface normal.
  const dt::Quaternion rotation = dt::Quaternion::FromToRotation(Vector3::up(), at.normal) *
                                  dt::Quaternion::AngleAxis(turn, Vector3::up());
  // Parented to the surface, so the mark moves with whatever was hit.
  gameObject().world().Instantiate(*impact, at.point, rotation, &surface->transform());
}

void raycastfire::fireMelee() {
  dt::Transform& t = transform();
  const Vector3 ahead = t.forward();
  const float u1 = dt::Random::Range(-kMeleeSpread, kMeleeSpread);
  const float u2 = dt::Random::Range(-kMeleeSpread, kMeleeSpread);
  const Vector3 direction = ahead + t.up() * u1 + t.right() * u2;
  dt::RaycastHit strike;
  if (!dt::Physics::Raycast(t.position(), direction, &strike, kMeleeRange, mask)) return;
  dt::GameObject* target = HitObject(strike);
  if (!target) return;
  dt::Ref<dt::GameObject> struck = target;
  if (dt::Rigidbody* body = strike.rigidbody.get())
    body->AddForceAtPosition(ahead * kMeleeForce, strike.point);
  // Sent up the hierarchy so that a receiver on a parent of the struck collider gets it. Plain
  // scenery has no receiver, which is allowed.
  target->SendMessageUpwards("Damage", kMeleeDamage, dt::SendMessageOptions::DontRequireReceiver);
  if (!struck) return;
  PlaceImpact(struck->CompareTag("flesh") ? impactblood : impactmelee, strike);
}

REGISTER_COMPONENT(raycastfire);
