// The path commands of the curve editor root and the key services its markers ask for.
// Keys are located by the address of their value; every change of the key count ends in
// a rebuild (at once or through rebuildPending) before an editor uses an address again.
#include <cmath>

#include "Component/Container.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveEditorRoot.h"
#include "Object/Animation/Utils/CurveEditorComponent/CurveVectors.h"
#include "Object/Animation/Utils/CurveEditorComponent/TangentEditor.h"
#include "Object/Animation/Utils/CurveEditorComponent/TransformEditor.h"
#include "foundation/EngineNames.h"
#include "foundation/Matrix.h"

namespace Tovra {
namespace Animation {

using Math3D::Quaternion;
using Math3D::Vector3;
using namespace CurveVectors;

namespace {

// Limit per component, not for the length: (0.0001, 0.0001, 0) counts as near zero and is not
// normalised.
constexpr float kNearZero = 0.000125f;

// Normalised when any component is 0.000125 or more in size, else as it is.
Vector3 NormalizedUnlessNearZero(const Vector3& d) {
    if (std::fabs(d.x) >= kNearZero || std::fabs(d.y) >= kNearZero || std::fabs(d.z) >= kNearZero)
        return Normalized(d);
    return d;
}

// Makes a tangent one third of the distance long when d is a unit vector: (1, 0, 0) with distance
// 6 gives (2, 0, 0). A zero d stays zero.
Vector3 DistanceScaled(const Vector3& d, float distance) {
    return Times(d, distance / 3.0f);
}

// The rotation that turns an object's forward axis onto the direction.
Quaternion FacingRotation(Vector3 d) {
    d.Normalize();
    // An up vector parallel to the view direction gives no usable basis, so a direction straight
    // up or down takes the x axis as up instead.
    const Vector3 up = (d.x == 0.0f && d.z == 0.0f) ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    Math3D::Matrix view;
    // A look-at matrix maps the world into the viewer's space; its inverse holds the orientation
    // of the viewer itself, which is the rotation wanted here.
    view.LookAtLH(Vector3(), d, up);
    view.Invert();
    Quaternion q;
    q.FromMatrix(view);
    return q;
}

// Compares addresses, not contents, because two keys may hold the same value, as the first and
// last key of a closed path do. Returns -1 for an address outside the present keys.
int IndexOfValue(const AniCurveKeys<Vector3>& curve, const Vector3* valueAddress) {
    for (int i = 0; i < curve.keys.GetCount(); ++i) {
        if (&curve.keys[i].value == valueAddress)
            return i;
    }
    return -1;
}

}  // namespace

// Spreads the key times over the layer's length in proportion to the arc length of the segments;
// values and tangents stay as they are. Segments of length 1 and 3 in a layer of length 8 give the
// times 0, 2 and 8. The flag becomes true just when times were written.
void CurveEditorRoot::RetimeByArcLength(bool& changed) {
    changed = false;
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position)
        return;
    auto& keys = position->curve.keys;
    const int n = keys.GetCount();
    if (n < 2)
        return;
    DataCollection::Array<float, float> lengths;
    double sum = 0.0;
    for (int j = 0; j + 1 < n; ++j) {
        // Coinciding control points are a segment of no length; sampling them would give rounding dust.
        const bool still =
            keys[j].value == keys[j + 1].value && IsZero(keys[j].outTangent) && IsZero(keys[j + 1].inTangent);
        const float l =
            still ? 0.0f
                  : AniCurveKeys<Vector3>::BezierLength(keys[j].value, keys[j].outTangent, keys[j + 1].value,
                                                        keys[j + 1].inTangent, 1.0f);
        lengths.Add(l);
        sum += l;
    }
    // Here all keys lie on one point. The division by sum below would fail, so the times stay
    // untouched.
    if (sum == 0.0)
        return;
    const float total = position->length;
    keys[0].time = 0.0f;
    for (int k = 1; k < n - 1; ++k)
        keys[k].time = static_cast<float>(keys[k - 1].time + lengths[k - 1] / sum * total);
    // Set directly instead of summed up, so that rounding in the loop cannot shift the end of the
    // path.
    keys[n - 1].time = total;
    changed = true;
}

// Smooths the whole path: each inner key gets tangents parallel to the line between its
// neighbours, the ends are treated apart, and then the times follow the new arc lengths. The
// tangents must be done first because RetimeByArcLength measures the curve they form.
bool CurveEditorRoot::NormalizeSpline() {
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position)
        return false;
    if (transformControl) {
        for (TransformEditor* editor : transformEditors)
            editor->SyncFromKeys();
    }
    position->curve.interpolation = CurveInterpolation::Bezier;
    auto& keys = position->curve.keys;
    const int n = keys.GetCount();
    // On a closed path the first and last key are the same point, so its neighbours are the second
    // and the next-to-last key. Both ends take the direction between those two, which lets the
    // path run through the seam without a kink. With two equal keys there are no such neighbours,
    // and the branch below yields zero tangents.
    if (n > 2 && keys[0].value == keys[n - 1].value) {
        const Vector3 d = NormalizedUnlessNearZero(Minus(keys[1].value, keys[n - 2].value));
        keys[n - 1].inTangent = DistanceScaled(d, Length(Minus(keys[n - 2].value, keys[n - 1].value)));
        keys[0].outTangent = DistanceScaled(d, Length(Minus(keys[0].value, keys[1].value)));
    } else if (n > 1) {
        // An open path leaves and arrives in a straight line with a third of the end segment: from
        // (0, 0, 0) to (3, 0, 0) the first outTangent is (1, 0, 0). The outward sides have no
        // segment and are cleared.
        keys[0].inTangent = Vector3();
        keys[0].outTangent = Times(Minus(keys[1].value, keys[0].value), 1.0f / 3.0f);
        keys[n - 1].inTangent = Times(Minus(keys[n - 1].value, keys[n - 2].value), 1.0f / 3.0f);
        keys[n - 1].outTangent = Vector3();
    }
    // Both tangents share one direction, but each is sized by its own segment. A key at (3, 4, 0)
    // between (0, 0, 0) and (6, 0, 0) has distance 5 on both sides, so both become about (1.67, 0,
    // 0).
    for (int j = 1; j + 1 < n; ++j) {
        const Vector3 d = NormalizedUnlessNearZero(Minus(keys[j + 1].value, keys[j - 1].value));
        keys[j].inTangent = DistanceScaled(d, Length(Minus(keys[j - 1].value, keys[j].value)));
        keys[j].outTangent = DistanceScaled(d, Length(Minus(keys[j].value, keys[j + 1].value)));
    }
    // The result is not consulted, since the changed tangents call for a rebuild whether or not
    // the times moved.
    bool changed = false;
    RetimeByArcLength(changed);
    Rebuild();
    return true;
}

// Changes times alone, so the number of position keys and their addresses stay valid and no
// rebuild is needed. Generated rotation keys carry times taken from the position keys and must
// therefore be made again after a retiming.
void CurveEditorRoot::NormalizeVelocity() {
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position || position->curve.keys.GetCount() == 0)
        return;
    bool changed = false;
    RetimeByArcLength(changed);
    if (changed && lookAtMoveDirection)
        GenerateRotationFromPath();
}

// Closes the path. An open one gets a further key at the first key's value; one whose ends already
// meet just has the tangents at the seam recomputed. Fewer than two keys give false.
bool CurveEditorRoot::MakeLoop() {
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position || position->curve.keys.GetCount() < 2)
        return false;
    auto& keys = position->curve.keys;
    const int n = keys.GetCount();
    if (keys[0].value != keys[n - 1].value) {
        CurveKey<Vector3> loop;
        // Placed past the layer's present length, which is why the animation's length is
        // recomputed after the insertion.
        loop.time = position->length + 1.0f;
        loop.value = keys[0].value;
        // With two keys the second is also the last, so the line between the neighbours of the
        // seam has no direction. The path simply runs out and back, and the new key keeps its
        // default tangents.
        if (n == 2) {
            keys[0].outTangent = Vector3();
        } else {
            const Vector3 d = NormalizedUnlessNearZero(Minus(keys[1].value, keys[n - 1].value));
            loop.inTangent = DistanceScaled(d, Length(Minus(keys[n - 1].value, keys[0].value)));
            keys[0].outTangent = DistanceScaled(d, Length(Minus(keys[0].value, keys[1].value)));
            // The old last key becomes an inner key, with the next-to-last key before it and the
            // new closing key after it. The closing key has the value of keys[0], so that value
            // stands in the formula.
            const Vector3 e = NormalizedUnlessNearZero(Minus(keys[0].value, keys[n - 2].value));
            // A segment between two keys of equal time has no duration, so its tangent is cleared
            // instead of computed.
            keys[n - 1].inTangent =
                keys[n - 1].time != keys[n - 2].time
                    ? DistanceScaled(e, Length(Minus(keys[n - 2].value, keys[n - 1].value)))
                    : Vector3();
            keys[n - 1].outTangent = loop.time != keys[n - 1].time
                                         ? DistanceScaled(e, Length(Minus(keys[n - 1].value, keys[0].value)))
                                         : Vector3();
        }
        // Inserted after the tangents of the old keys are written, because the indices based on n
        // describe the array before it grows.
        position->curve.InsertKey(loop);
        if (AnimationRoot* animation = GetAnimationRoot())
            animation->RecomputeLength();
    } else {
        const Vector3 d = NormalizedUnlessNearZero(Minus(keys[1].value, keys[n - 2].value));
        keys[n - 1].inTangent = DistanceScaled(d, Length(Minus(keys[n - 2].value, keys[n - 1].value)));
        keys[0].outTangent = DistanceScaled(d, Length(Minus(keys[0].value, keys[1].value)));
    }
    Rebuild();
    return true;
}

// Writes a small sample path, creating the position layer if needed. Existing keys are replaced
// when hard is true; otherwise they are kept and the result is false.
bool CurveEditorRoot::SetupPreset(bool hard) {
    AnimationRoot* animation = GetAnimationRoot();
    if (!animation)
        return false;
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position) {
        position = new AnimationLayer<Vector3>(AnimationLayerKind::Position);
        animation->layers.Add(position);
    }
    if (position->curve.keys.GetCount() > 0) {
        if (!hard)
            return false;
        position->curve.keys.Clear();
    }
    // A closed triangle in the xz plane, with keys at the times 0, 1, 2 and 3; the last point
    // repeats the first.
    const Vector3 values[4] = {Vector3(0, 0, 0), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        CurveKey<Vector3> key;
        key.time = static_cast<float>(i);
        key.value = values[i];
        position->curve.InsertKey(key);
    }
    Rebuild();
    return true;
}

// Replaces the rotation keys with ones that face along the path. A segment yields up to three: at
// its start, middle and end. Position keys at 0, 2 and 4 thus give rotation keys at 0, a middle,
// 2, 2, a middle, 4 and 4. The pair at time 2 lets a corner switch from the arriving to the
// leaving direction at once. With transformControl on, the rotation keys are left alone.
void CurveEditorRoot::GenerateRotationFromPath() {
    if (!lookAtMoveDirection || transformControl)
        return;
    AnimationRoot* animation = GetAnimationRoot();
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!animation || !position)
        return;
    AnimationLayer<Quaternion>* rotation = FindRotationLayer();
    if (!rotation) {
        rotation = new AnimationLayer<Quaternion>(AnimationLayerKind::Rotation);
        animation->layers.Add(rotation);
    } else {
        rotation->length = 0.0f;
        rotation->curve.keys.Clear();
    }
    // Any rotation bindings left from a transform-controlled build are gone with the keys.
    for (TransformEditor* editor : transformEditors)
        editor->BindRotationKey(-1);
    rotation->curve.interpolation = CurveInterpolation::Bezier;
    auto append = [rotation](float time, const Vector3& d) {
        CurveKey<Quaternion> key;
        key.time = time;
        key.value = FacingRotation(d);
        // Added at the end by index, so two keys of equal time keep the order in which they were
        // made.
        rotation->curve.InsertKeyAt(rotation->curve.keys.GetCount(), key);
    };
    const auto& keys = position->curve.keys;
    const int n = keys.GetCount();
    const bool bezier = position->curve.interpolation == CurveInterpolation::Bezier;
    for (int i = 0; i < n; ++i) {
        Vector3 d;
        // The last key of a closed path faces where the first one leaves, so that the rotation
        // agrees at the seam.
        if (bezier)
            d = (i == n - 1 && keys[i].value == keys[0].value) ? keys[0].outTangent : keys[i].outTangent;
        // Without a tangent, as on a curve that is not Bezier, the straight line to the next key
        // gives the direction; the last key uses the line from the previous one.
        if (IsZero(d)) {
            if (i < n - 1)
                d = Minus(keys[i + 1].value, keys[i].value);
            else if (i > 0)
                d = Minus(keys[i].value, keys[i - 1].value);
        }
        // Keys that coincide offer no direction, so this key and the segment after it add no
        // rotation.
        if (IsZero(d))
            continue;
        append(keys[i].time, d);
        if (i < n - 1) {
            // The split works on copies, so the position keys cannot be altered by it.
            CurveKey<Vector3> a = keys[i];
            CurveKey<Vector3> b = keys[i + 1];
            const CurveKey<Vector3> middle = position->curve.SplitSegment(a, b, 0.5f);
            if (!IsZero(middle.inTangent))
                append(middle.time, middle.inTangent);
            Vector3 end = Minus(keys[i + 1].value, keys[i].value);
            if (bezier && !IsZero(keys[i + 1].inTangent))
                end = keys[i + 1].inTangent;
            if (!IsZero(end))
                append(keys[i + 1].time, end);
        }
    }
    // During a rebuild the markers and handles are not touched from here, but the callbacks below
    // still run.
    if (!rebuilding) {
        for (CurveEditor* marker : curveEditors)
            marker->UpdateMarkerPosition();
        for (TangentEditor* handle : tangentEditors)
            handle->UpdateHandlePosition();
    }
    CurveRebuiltCallbacks().Invoke(this);
}

// Adds a key between the addressed key and its successor, or beyond the end if it is the last.
// With no position layer yet, an empty one is created and no key is added. An unknown address
// changes nothing.
void CurveEditorRoot::InsertKeyAfter(const Vector3* valueAddress) {
    if (destroying)
        return;
    AnimationRoot* animation = GetAnimationRoot();
    if (!animation)
        return;
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position) {
        animation->layers.Add(new AnimationLayer<Vector3>(AnimationLayerKind::Position));
        return;
    }
    auto& keys = position->curve.keys;
    const int j = IndexOfValue(position->curve, valueAddress);
    if (j < 0)
        return;
    const int n = keys.GetCount();
    CurveKey<Vector3> added;
    if (position->curve.interpolation == CurveInterpolation::Bezier) {
        if (j < n - 1) {
            added = position->curve.SplitSegment(keys[j], keys[j + 1], 0.5f);
        } else {
            // Continues in the arriving direction. As the smoothing code makes tangents a third of
            // a segment, three times inTangent steps about one segment further: a last key at (6,
            // 0, 0) with inTangent (1, 0, 0) gives (9, 0, 0).
            added.time = keys[j].time + 1.0f;
            added.value = Plus(keys[j].value, Times(keys[j].inTangent, 3.0f));
            added.inTangent = keys[j].inTangent;
            keys[j].outTangent = keys[j].inTangent;
        }
    } else if (j < n - 1) {
        added.time = (keys[j].time + keys[j + 1].time) / 2.0f;
        added.value = Times(Plus(keys[j].value, keys[j + 1].value), 0.5f);
    } else {
        added.time = keys[j].time + 1.0f;
        // A single key has no predecessor to extend from, so the new one goes one unit along x.
        // Otherwise the last step is repeated: x values 3 and 5 lead to 7.
        added.value = n == 1 ? Plus(keys[j].value, Vector3(1.0f, 0.0f, 0.0f))
                             : Minus(Times(keys[j].value, 2.0f), keys[j - 1].value);
    }
    position->curve.InsertKey(added);
    rebuildPending = true;
}

void CurveEditorRoot::RemoveKey(const Vector3* valueAddress) {
    if (destroying)
        return;
    AnimationLayer<Vector3>* position = FindVectorLayer(AnimationLayerKind::Position);
    if (!position)
        return;
    const int index = IndexOfValue(position->curve, valueAddress);
    if (index >= 0)
        position->curve.RemoveKeyAt(index);
    // Set even if no key matched the address, so the editors are rebuilt from the keys that really
    // exist.
    rebuildPending = true;
}

void CurveEditorRoot::ClearTangents(CurveEditor* marker) {
    if (!marker || !marker->owner || !KeysUsable())
        return;
    // The handles are looked up by container name, so these strings must equal the names the
    // containers bear. A side that is missing is passed over.
    for (const char* name : {"Left Tangent", "Right Tangent"}) {
        Component::Container* side = marker->owner->FindDescendantByName(name, false);
        if (!side)
            continue;
        Component::ContainerComponent* found = side->FindComponentOfKind(EngineNames::TangentEditor);
        if (!found)
            continue;
        TangentEditor* handle = static_cast<TangentEditor*>(found);
        if (handle->tangent)
            *handle->tangent = Vector3();
        // Also records the cleared tangent as the last known one, so the handle's next Update does
        // not take it for a fresh edit.
        handle->UpdateHandlePosition();
    }
}

}  // namespace Animation
}  // namespace Tovra
