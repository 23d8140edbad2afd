/*
 * Keeps cameras in drawing order, with DrawnBefore as the single rule that both Add and Sort
 * follow. Add relies on the array being in order, so changed keys call for Sort first.
 */
#include "Scene/CameraSortedArrayRenderOrdered.h"

#include "Scene/Camera.h"

namespace Tovra {
namespace Scene {

float CameraSortedArrayRenderOrdered::KeyOf(Camera* const& camera) const {
    return camera->property.renderOrder.value;
}

int CameraSortedArrayRenderOrdered::CompareKeys(float elementKey, float key) const {
    return elementKey < key ? -1 : (elementKey > key ? 1 : 0);
}

int CameraSortedArrayRenderOrdered::IndexOf(Camera* camera) const {
    for (int i = 0; i < count; ++i) {
        if (data[i] == camera)
            return i;
    }
    return -1;
}

bool CameraSortedArrayRenderOrdered::DrawnBefore(Camera* a, Camera* b) const {
    const float keyA = KeyOf(a);
    const float keyB = KeyOf(b);
    if (keyA < keyB)
        return true;
    if (keyB < keyA)
        return false;
    // Strict, so a camera is never drawn before itself and the loops below stop at an equal entry.
    return a->CreationNumber() > b->CreationNumber();
}

int CameraSortedArrayRenderOrdered::Add(Camera* camera) {
    int index = count;
    // Walks back from the end. With orders 0, 1, 1, a newer camera of order 1 passes both ones and
    // lands at index 1.
    while (index > 0 && DrawnBefore(camera, data[index - 1]))
        --index;
    if (index >= count)
        DataCollection::Array<Camera*>::Add(camera);
    else
        InsertAt(index, camera);
    return index;
}

void CameraSortedArrayRenderOrdered::Sort() {
    // By insertion: the array is nearly always in order already.
    for (int i = 1; i < count; ++i) {
        Camera* moving = data[i];
        int j = i - 1;
        while (j >= 0 && DrawnBefore(moving, data[j])) {
            data[j + 1] = data[j];
            --j;
        }
        data[j + 1] = moving;
    }
}

}  // namespace Scene
}  // namespace Tovra
