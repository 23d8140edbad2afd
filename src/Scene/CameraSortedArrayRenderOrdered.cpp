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

void CameraSortedArrayRenderOrdered::Sort() {
    for (int i = 1; i < count; ++i) {
        Camera* moving = data[i];
        const float key = KeyOf(moving);
        int j = i - 1;
        while (j >= 0 && KeyOf(data[j]) > key) {
            data[j + 1] = data[j];
            --j;
        }
        data[j + 1] = moving;
    }
}

}  // namespace Scene
}  // namespace Tovra
